#!/usr/bin/env bash
# What the derive costs a user's clean build: clean debug `cargo build` of a
# small user crate with five derived types (bench/build-cost/user.rs) on
# varn, beside the same source on a do-nothing derive that parses its input
# with syn 2 (full, visit, visit-mut) + quote + proc-macro2, reached through
# a facade crate where varn stands. Each graph also once more with another
# syn-2 derive in it, the case of a user whose build compiles syn 2 anyway,
# beside a build of that derive alone: what adding either derive costs there.
# Beside them, without syn 2 in the graph: this checkout's varn with the
# core in its two units whatever the jobs ("two-units"), the same varn
# with the C++ at no cost, its objects copied from an earlier build
# ("cxx-free": what the rest of the chain costs), and a derive with no
# dependency and no build script ("trivial"). Every build runs on every core
# and on two (`taskset -c 0,1` with CARGO_BUILD_JOBS=2), with
# CARGO_INCREMENTAL=0 on both sides: varn stands here as a path dependency,
# which cargo would otherwise compile incrementally, as it never compiles a
# crate from the registry. The C++ compiler runs through
# bench/build-cost/cxx-time.sh, which logs its CPU seconds.
#
#   scripts/bench-build.sh [--varn DIR]... [RUNS]
#       RUNS rounds (default 5), each one build of every variant side by
#       side; medians, ratios to the syn-2 crate, CPU seconds of the whole
#       build and of the C++ compiler. --varn adds the varn of another
#       checkout of this repository (DIR its root) beside this one's.
#   scripts/bench-build.sh --timings [--varn DIR]... [RUNS]
#       RUNS clean builds (default 3) of every variant on two cores with
#       `cargo build --timings`: the median start and duration of each unit
#       of the build and of each C++ compiler process.
#
# Dependencies are fetched first and every build runs --offline, so no
# download is timed. Target directories live under target-bench/build-cost/.
set -euo pipefail
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
crates=$root/bench/build-cost
mode=rounds
runs=
checkouts=("$root")
while (($#)); do
  case $1 in
    --timings) mode=timings ;;
    --varn) checkouts+=("$(cd "$2" && pwd)"); shift ;;
    *) runs=$1 ;;
  esac
  shift
done
if [[ $mode == timings ]]; then runs=${runs:-3}; else runs=${runs:-5}; fi
out=$root/target-bench/build-cost/$mode
rm -rf "$out"
mkdir -p "$out"

# This checkout with the core in its two units whatever the jobs: a copy
# of what git tracks, with the splits of core/units.txt dropped.
two=$out/checkouts/two-units
mkdir -p "$two"
git -C "$root" ls-files -z | (cd "$root" && xargs -0 cp --parents -t "$two")
sed -E -i 's/^([^# ]+ +[^# ]+) +[^#]*/\1/' "$two/varn-derive/core/units.txt"
checkouts+=("$two")

# The user crate on each checkout's varn. Another checkout's is a copy of
# bench/build-cost/derive whose paths lead to that checkout's varn and to
# this checkout's user source.
declare -A manifest
labels=()
for dir in "${checkouts[@]}"; do
  [[ -f $dir/varn/Cargo.toml ]] || { echo "no varn/ in $dir" >&2; exit 2; }
  # The last commit that changed what a user builds, or the folder's name
  # outside git.
  if [[ $(git -C "$dir" rev-parse --show-toplevel 2>/dev/null) == "$dir" ]] &&
    label=$(git -C "$dir" log -1 --format=%h -- varn varn-derive) && [[ -n $label ]]; then
    [[ -z $(git -C "$dir" status --porcelain -- varn varn-derive) ]] || label+=-changed
  else
    label=$(basename "$dir")
  fi
  [[ -z ${manifest[$label]:-} ]] || { echo "$dir: commit $label is already built" >&2; exit 2; }
  if [[ $dir == "$root" ]]; then
    manifest[$label]=$crates/derive/Cargo.toml
  else
    copy=$out/crates/$label
    mkdir -p "$copy"
    cp "$crates/derive/Cargo.lock" "$copy/"
    sed -e "s|\"\.\./\.\./\.\./varn\"|\"$dir/varn\"|" -e "s|\"\.\./|\"$crates/|" \
      "$crates/derive/Cargo.toml" >"$copy/Cargo.toml"
    grep -q "\"$dir/varn\"" "$copy/Cargo.toml" || { echo "varn's path not found in derive/Cargo.toml" >&2; exit 2; }
    manifest[$label]=$copy/Cargo.toml
  fi
  labels+=("$label")
done
manifest[cxx-free]=${manifest[${labels[0]}]}
manifest[trivial]=$crates/trivial/Cargo.toml
manifest[syn2]=$crates/syn2/Cargo.toml
# syn 2 and the other derive on it, without the user crate: the part of the
# syn-in-graph builds that is there before either derive is added.
manifest[syn-only]=$crates/syn-in-graph/Cargo.toml
for label in "${labels[@]}" trivial syn2 syn-only; do
  cargo fetch --quiet --manifest-path "${manifest[$label]}"
done

all=$(nproc)
core_counts=("$all" 2)
[[ $mode == timings || $all -le 2 ]] && core_counts=(2)
# One line per variant: id, user crate (a checkout's label or syn2), graph,
# cores. The report reads the figures of each build by its id.
: >"$out/variants.tsv"
for cores in "${core_counts[@]}"; do
  for graph in plain syn-in-graph; do
    if [[ $graph == plain ]]; then
      variants=("${labels[@]}" cxx-free trivial syn2)
    else
      variants=("${labels[@]::${#labels[@]}-1}" syn2 syn-only)
    fi
    for label in "${variants[@]}"; do
      printf '%s\t%s\t%s\t%s\n' "$label-$graph-$cores" "$label" "$graph" "$cores" >>"$out/variants.tsv"
    done
  done
done

# The hyperfine arguments of one clean build of every variant; the C++ log
# and target folder of each go under $1.
round_args() {
  local dir=$1 id label graph cores
  args=()
  while IFS=$'\t' read -r id label graph cores; do
    local target=$dir/$id/target log=$dir/$id/cxx
    local cmd=(env "CXX=$crates/cxx-time.sh" "VARN_BENCH_CXX_LOG=$log" "CARGO_TARGET_DIR=$target" CARGO_INCREMENTAL=0)
    [[ $label == cxx-free ]] && cmd+=("VARN_BENCH_CXX_REPLAY=$out/replay")
    if [[ $cores != "$all" ]]; then
      cmd+=("CARGO_BUILD_JOBS=$cores" taskset -c "0-$((cores - 1))")
    fi
    cmd+=(cargo build --quiet --offline --manifest-path "${manifest[$label]}")
    [[ $graph == syn-in-graph && $label != syn-only ]] && cmd+=(--features syn-in-graph)
    [[ $mode == timings ]] && cmd+=(--timings)
    args+=(--prepare "rm -rf $target $log && mkdir -p $log" -n "$id" "${cmd[*]}")
  done <"$out/variants.tsv"
}

# The objects the C++-free builds copy, those of the two units and of the
# split ones.
mkdir -p "$out/replay"
for cores in "${core_counts[@]}"; do
  env "CXX=$crates/cxx-time.sh" "VARN_BENCH_CXX_REPLAY=$out/replay" "CARGO_TARGET_DIR=$out/replay-target" \
    "CARGO_BUILD_JOBS=$cores" cargo build --quiet --offline --manifest-path "${manifest[cxx-free]}"
  rm -rf "$out/replay-target"
done

# Rounds of one build of every variant side by side: the load of a shared
# machine drifts over minutes and should drift under every variant alike.
# The 1-minute load average at the start of each round goes into the report.
: >"$out/load"
for round in $(seq 1 "$runs"); do
  cut -d' ' -f1 /proc/loadavg >>"$out/load"
  round_args "$out/round-$round"
  hyperfine --runs 1 --style basic --export-json "$out/round-$round.json" "${args[@]}" >&2
  # Keep the timings page and drop the build itself.
  for dir in "$out/round-$round"/*/; do
    if [[ -d $dir/target/cargo-timings ]]; then
      cp "$dir/target/cargo-timings/cargo-timing.html" "$dir/"
    fi
    rm -rf "$dir/target"
  done
done

python3 "$root/scripts/bench-build-report.py" "$out" "$mode" "$runs" "$all"
