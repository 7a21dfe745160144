#!/usr/bin/env bash
# The C++ compiler as the build benchmark sets it in CXX: runs
# $VARN_BENCH_CXX (default c++) with the arguments it is given and, when
# $VARN_BENCH_CXX_LOG names a folder, writes there one file per compiler
# process: its start and end (seconds since the epoch) and its source file,
# then the output of `times`, whose second line is the compiler's user and
# system CPU time. When $VARN_BENCH_CXX_REPLAY names a folder, an object
# kept there from an earlier call for the same source file name is copied
# in place of compiling it, and a compiled one is kept: the C++ at no cost.
start=$EPOCHREALTIME
source=- object=
previous=
for arg in "$@"; do
  [[ $arg == *.c || $arg == *.cc || $arg == *.cpp ]] && source=${arg##*/}
  [[ $previous == -o ]] && object=$arg
  previous=$arg
done
kept=${VARN_BENCH_CXX_REPLAY:+$VARN_BENCH_CXX_REPLAY/$source.o}
if [[ -n $kept && -n $object && -f $kept ]]; then
  cp "$kept" "$object"
  exit 0
fi
"${VARN_BENCH_CXX:-c++}" "$@"
status=$?
end=$EPOCHREALTIME
[[ -n $kept && -n $object && $status == 0 ]] && cp "$object" "$kept"
if [[ -n ${VARN_BENCH_CXX_LOG:-} ]]; then
  { echo "$start $end $source"; times; } >"$VARN_BENCH_CXX_LOG/$$-$end"
fi
exit "$status"
