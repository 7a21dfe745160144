#!/usr/bin/env bash
# Clean-build cost of varn-derive (`cargo build -p varn-derive`, debug and
# release, from an empty target directory), beside a do-nothing proc-macro
# crate on syn (full, visit, visit-mut) + quote + proc-macro2 and a trivial
# proc-macro crate with no dependencies (bench/syn-baseline and
# bench/trivial-derive, each its own workspace); and bench/build-nocc, the
# same bridge and core with a build script that runs the C++ compiler itself.
#
#   scripts/bench-build.sh [RUNS]        (default 5 rounds)
#
# Dependencies are fetched first and every build runs --offline, so no
# download is timed. Target directories live under target-bench/build-cost/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
out=$root/target-bench/build-cost
mkdir -p "$out"

main=$root/Cargo.toml
syn=$root/bench/syn-baseline/Cargo.toml
trivial=$root/bench/trivial-derive/Cargo.toml
nocc=$root/bench/build-nocc/Cargo.toml
for manifest in "$main" "$syn" "$trivial" "$nocc"; do
  cargo fetch --quiet --manifest-path "$manifest"
done

args=()
add() {  # NAME TARGET-SUBDIR CARGO-ARGS...
  local name=$1 dir=$out/$2
  shift 2
  args+=(--prepare "rm -rf $dir" -n "$name" "CARGO_TARGET_DIR=$dir cargo build --quiet --offline $*")
}
add "varn-derive debug" varn-derive-debug -p varn-derive --manifest-path "$main"
add "varn-derive release" varn-derive-release -p varn-derive --release --manifest-path "$main"
# The same bridge and core built without the cc crate (bench/build-nocc).
add "varn-derive-nocc debug" nocc-debug --manifest-path "$nocc"
add "varn-derive-nocc release" nocc-release --release --manifest-path "$nocc"
add "syn baseline debug" syn-debug --manifest-path "$syn"
add "syn baseline release" syn-release --release --manifest-path "$syn"
add "trivial debug" trivial-debug --manifest-path "$trivial"
add "trivial release" trivial-release --release --manifest-path "$trivial"

# Rounds of one run of every build side by side: the load of a shared
# machine drifts over minutes and should drift under every build alike. The
# load average at the start of each round goes into the summary, as a busy
# machine favours the builds that do the least work over those that spread it.
: >"$out/load"
for round in $(seq 1 "$runs"); do
  cut -d' ' -f1 /proc/loadavg >>"$out/load"
  hyperfine --runs 1 --style basic --export-json "$out/round-$round.json" "${args[@]}" >&2
done

python3 - "$out" "$runs" "$(nproc)" <<'EOF'
import json, statistics, sys
loads = [float(line) for line in open(f"{sys.argv[1]}/load")]
results = {}
for k in range(1, int(sys.argv[2]) + 1):
    for r in json.load(open(f"{sys.argv[1]}/round-{k}.json"))["results"]:
        results.setdefault(r["command"], {"times": []})["times"] += r["times"]
for r in results.values():
    r["mean"] = statistics.mean(r["times"])
    r["stddev"] = statistics.stdev(r["times"]) if len(r["times"]) > 1 else 0.0
med = {name: statistics.median(r["times"]) for name, r in results.items()}
print(f"\nClean builds, {sys.argv[2]} runs each, {sys.argv[3]} cores (seconds)\n")
print("| crate | profile | median | mean ± σ | vs syn baseline |")
print("| ----- | ------- | ------ | -------- | --------------- |")
for name, r in results.items():
    crate, profile = name.rsplit(" ", 1)
    ratio = med[name] / med[f"syn baseline {profile}"]
    print(f"| {crate} | {profile} | {med[name]:.2f} | {r['mean']:.2f} ± {r['stddev']:.2f} | {ratio:.2f}x |")
ratio = med["varn-derive debug"] / med["syn baseline debug"]
print(f"\nvarn-derive debug / syn baseline debug = {ratio:.2f} (target <= 0.5)")
print(f"1-minute load average at the start of the rounds: {min(loads):.1f} to {max(loads):.1f}")
EOF
