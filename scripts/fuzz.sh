#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS, all in parallel,
# one process per target. Prints one line per target and exits non-zero if
# any of them crashed, leaked, hung, ran out of memory or made a sanitizer
# report.
#   scripts/fuzz.sh SECONDS [TARGET...]
# With VARN_FUZZ_RUNS=N each target instead makes exactly N runs from seed 1
# (SECONDS then only bounds the wait), which repeats exactly.
# Targets: fuzz_lexer fuzz_parser fuzz_expand fuzz_corpus_expand (the default
# is all four). fuzz_corpus_expand is fuzz_expand seeded with the corpus of
# real type definitions ($VARN_CORPUS, else the repository's sample, corpus/).
# Each target keeps the inputs it found in fuzz-out/corpus/TARGET, so a later
# run goes on from there; logs and crash inputs land in fuzz-out/ too. A
# crash input belongs in fuzz/regressions/, where the unit tests replay it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_lexer fuzz_parser fuzz_expand fuzz_corpus_expand)
for target in "${targets[@]}"; do
  case $target in
    fuzz_lexer | fuzz_parser | fuzz_expand | fuzz_corpus_expand) ;;
    *) echo "fuzz.sh: unknown target $target" >&2; exit 2 ;;
  esac
done

# Two runs in one checkout would rebuild each other's fuzzers and overwrite
# each other's logs, and so each other's reports: one at a time.
out=$root/fuzz-out
mkdir -p "$out/artifacts"
exec 9>"$out/.lock"
if ! flock -n 9; then
  echo "fuzz.sh: another run is using $out; wait for it to end" >&2
  exit 2
fi

source "$root/scripts/probes.sh"
if ! has_fuzzing_clang; then
  echo "fuzz.sh: needs clang++ with libFuzzer and the sanitizers (Debian, Ubuntu: apt-get install clang libclang-rt-dev; scripts/setup.sh installs what is missing)" >&2
  exit 2
fi

build=$root/build-fuzz
echo "fuzz: building the fuzzers (clang++, AddressSanitizer and UndefinedBehaviorSanitizer)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVARN_FUZZ=ON -DVARN_TESTS=OFF >/dev/null
ninja -C "$build" fuzz_lexer fuzz_parser fuzz_expand >/dev/null

# The corpus folder also holds an index and a README: seed with the
# definitions only, copied afresh, since VARN_CORPUS may name another folder
# than the last run's.
corpus=${VARN_CORPUS:-$root/corpus}
seeds_for() {
  case $1 in
    fuzz_corpus_expand)
      local seeds=$out/seeds/corpus
      rm -rf "$seeds"
      mkdir -p "$seeds"
      find "$corpus" -maxdepth 1 -name '*.rs' -exec cp -t "$seeds" {} +
      echo "$seeds"
      ;;
  esac
  echo "$root/fuzz/regressions"
}

# Runs one target until the time is up. A crash ends a libFuzzer process,
# so the target starts again (from its corpus) for the time that is left;
# each crash input is kept. A crash before the seeds are even loaded would
# only repeat itself, so that ends the target.
run_target() {
  local target=$1 binary=$1 max_len=4096
  if [ "$target" = fuzz_corpus_expand ]; then
    binary=fuzz_expand
    max_len=20000  # the largest definition of the corpus is under 17 kB
  fi
  mkdir -p "$out/corpus/$target"
  local seeds log=$out/$target.log segment=$out/$target.segment.log
  mapfile -t seeds < <(seeds_for "$target")
  : >"$log"
  local deadline=$((SECONDS + seconds)) left limit
  while left=$((deadline - SECONDS)) && [ "$left" -gt 0 ]; do
    limit=(-max_total_time="$left")
    # A fixed number of runs from a fixed seed repeats exactly: what CI uses,
    # so that a run that passed here passes there.
    [ -n "${VARN_FUZZ_RUNS:-}" ] && limit=(-runs="$VARN_FUZZ_RUNS" -seed=1)
    "$build/fuzz/$binary" "${limit[@]}" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 -dict="$root/fuzz/rust.dict" -print_final_stats=1 \
      -artifact_prefix="$out/artifacts/$target-" \
      "$out/corpus/$target" "${seeds[@]}" >"$segment" 2>&1 || true
    cat "$segment" >>"$log"
    grep -aq 'INITED' "$segment" || break
    [ -z "${VARN_FUZZ_RUNS:-}" ] || break
  done
  rm -f "$segment"
}

if [ -n "${VARN_FUZZ_RUNS:-}" ]; then
  echo "fuzz: running ${targets[*]}, $VARN_FUZZ_RUNS runs each, side by side"
else
  echo "fuzz: running ${targets[*]} for $seconds s, side by side"
fi
pids=()
for target in "${targets[@]}"; do
  run_target "$target" &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$out/$target.log
  wait "${pids[$i]}"
  # Figures over all of the target's processes: runs summed, coverage and
  # corpus as the last one left them. grep -a throughout: the fuzzers print
  # the inputs they run, so a log can hold any byte, and grep would only say
  # "binary file matches".
  runs=$(awk '/^stat::number_of_executed_units:/ {n += $2} END {print n + 0}' "$log")
  rss=$(awk '/^stat::peak_rss_mb:/ {if ($2 > m) m = $2} END {print m + 0}' "$log")
  progress=$(grep -aE '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$progress")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$progress")
  corp=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$progress")
  crashes=$(grep -ac 'Test unit written to' "$log" || true)
  rate=" ($((runs / (seconds > 0 ? seconds : 1)))/s)"
  [ -z "${VARN_FUZZ_RUNS:-}" ] || rate=""
  summary="$runs runs$rate, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}, peak rss $rss MB"
  report=$(grep -a -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|broken invariant:' "$log" || true)
  if [ "$crashes" -gt 0 ] || [ -n "$report" ] || ! grep -aq 'INITED' "$log"; then
    failed=1
    echo "$target: FAILED, $crashes crash input(s) in $out/artifacts; first: ${report:-see the log}; $summary; log $log"
  else
    echo "$target: ok, no crash; $summary"
  fi
done
exit $failed
