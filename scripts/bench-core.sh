#!/usr/bin/env bash
# The core's expansion time per field, phase by phase, for each output shape
# at 1 to 10,000 fields (bench/core_bench.cpp), as a table; the last column
# is the time per field at 10,000 fields over that at 100 (target <= 1.5).
#
#   scripts/bench-core.sh [REPETITIONS] [extra core_bench flags...]
#
# Builds build-bench (RelWithDebInfo, the core's units at the levels of
# core/units.txt, as varn-derive's build script compiles them) with
# VARN_BENCH=ON first. Medians of REPETITIONS
# (default 5) repetitions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reps=${1:-5}
shift || true
build=$root/build-bench
bench=${CORE_BENCH:-}  # another core_bench binary to run instead (for before/after)
if [ -z "$bench" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_BENCH=ON >/dev/null
  ninja -C "$build" bench/core_bench >/dev/null
  bench=$build/bench/core_bench
fi
mkdir -p "$build"
json=$build/core_bench.json
"$bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json "$@" >&2

python3 - "$json" "$reps" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
sizes = [1, 10, 100, 1000, 10000]
cells = {}
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median" or "per_field" not in b:
        continue
    shape, phase, size = b["run_name"].split("/")[:3]
    cells[(shape, phase, int(size))] = b["per_field"] * 1e9  # seconds -> ns
rows = sorted({(s, p) for s, p, _ in cells}, key=lambda k: (k[0], list(dict.fromkeys(
    ["lex", "parse", "analysis", "emit", "wire_decode", "wire_encode", "total"])).index(k[1])))
order = {"lifetime_free": 0, "automatic": 1, "marker": 2}
rows.sort(key=lambda k: order.get(k[0], 9))
print(f"\nTime per field, ns (median of {sys.argv[2]} repetitions)\n")
print("| shape | phase | " + " | ".join(f"{n:,}" for n in sizes) + " | 10,000 / 100 |")
print("| ----- | ----- | " + " | ".join("---:" for _ in sizes) + " | ---: |")
for shape, phase in rows:
    vals = [cells.get((shape, phase, n)) for n in sizes]
    text = [f"{v:,.1f}" if v is not None else "" for v in vals]
    ratio = vals[4] / vals[2] if vals[2] and vals[4] else float("nan")
    print(f"| {shape} | {phase} | " + " | ".join(text) + f" | {ratio:.2f} |")
for b in data["benchmarks"]:
    if b.get("aggregate_name") == "median" and b["run_name"] == "inputs/total":
        print(f"\ninputs/total: {b['real_time']:.1f} {b['time_unit']} for the directory, "
              f"{b['per_definition'] * 1e6:.1f} us per definition")
EOF
