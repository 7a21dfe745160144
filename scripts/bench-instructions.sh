#!/usr/bin/env bash
# Instructions per derive through the core's C entry (bench/derive_calls.cpp):
# user-space instructions of N calls minus those of a run with
# none, over N. Unlike times, these repeat to the instruction on any load.
# Counted by perf stat, or by callgrind where perf cannot read the counter.
#
#   scripts/bench-instructions.sh [DIR]
#
# One struct per output shape at 1 to 10,000 fields (per field at 10,000),
# then, when DIR is given or scripts/bench-rustc.py has left its inputs in
# target-bench/rustc-bench/inputs, the mean over every definition there.
# Last, the calls into the compiler that the bridge makes to rebuild each
# struct's output (bench/bridge_calls), in rustc and where the bridge asks
# for no text (rust-analyzer).
# Builds build-bench (RelWithDebInfo, the core's units at the levels of
# core/units.txt, as the build script compiles them) with VARN_BENCH=ON
# first. Needs linux-perf or valgrind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARN_BENCH=ON >/dev/null
ninja -C "$build" bench/derive_calls bench/bridge_calls >/dev/null
calls=$build/bench/derive_calls

# perf where it reads the hardware counter; callgrind, slower but as exact,
# where it does not (virtual machines often hide the counters).
if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
  instructions() {  # ARGS...: user-space instructions of one run
    perf stat -x, -e instructions:u "$calls" "$@" 2>&1 >/dev/null | awk -F, '/instructions/ { print $1 }'
  }
else
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$calls" "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
fi
per_call() {  # N ARGS...: instructions per call over N calls
  local n=$1
  shift
  local none all
  none=$(instructions "$@" 0)
  all=$(instructions "$@" "$n")
  echo $(((all - none) / n))
}

echo "| fields | lifetime-free | automatic | marker |"
echo "| ---: | ---: | ---: | ---: |"
for fields in 1 10 30 100 10000; do
  rounds=$((fields >= 10000 ? 20 : fields >= 100 ? 300 : 2000))
  row="| $fields"
  for shape in lifetime_free automatic marker; do
    n=$(per_call "$rounds" "$shape" "$fields")
    if [ "$fields" -ge 10000 ]; then
      row="$row | $((n / fields)) per field"
    else
      row="$row | $n"
    fi
  done
  echo "$row |"
done

dir=${1:-$root/target-bench/rustc-bench/inputs}
if [ -d "$dir" ]; then
  count=$(find "$dir" -maxdepth 1 -name '*.rs' | wc -l)
  total=$(per_call 5 "$dir")
  echo
  echo "over the $count definitions of $dir: $((total / count)) instructions per derive"
fi

calls() {  # ARGS...: the calls into the compiler bridge_calls counts
  "$build/bench/bridge_calls" "$@" | sed -n 's/^[^:]*: \([0-9]*\) calls into the compiler.*/\1/p'
}
echo
echo "calls into the compiler per derive, in rustc / without text (rust-analyzer)"
echo
echo "| fields | lifetime-free | automatic | marker |"
echo "| ---: | ---: | ---: | ---: |"
for fields in 1 10 100; do
  row="| $fields"
  for shape in lifetime_free automatic marker; do
    row="$row | $(calls "$shape" "$fields") / $(calls --no-text "$shape" "$fields")"
  done
  echo "$row |"
done
