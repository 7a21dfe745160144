#!/usr/bin/env bash
# The C++ compiler as the build benchmark sets it in CXX: runs
# $VARN_BENCH_CXX (default c++) with the arguments it is given and, when
# $VARN_BENCH_CXX_LOG names a folder, writes there one file per compiler
# process: its start and end (seconds since the epoch) and its source file,
# then the output of `times`, whose second line is the compiler's user and
# system CPU time.
start=$EPOCHREALTIME
"${VARN_BENCH_CXX:-c++}" "$@"
status=$?
end=$EPOCHREALTIME
if [[ -n ${VARN_BENCH_CXX_LOG:-} ]]; then
  source=-
  for arg in "$@"; do
    [[ $arg == *.c || $arg == *.cc || $arg == *.cpp ]] && source=${arg##*/}
  done
  { echo "$start $end $source"; times; } >"$VARN_BENCH_CXX_LOG/$$-$end"
fi
exit "$status"
