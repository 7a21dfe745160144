#!/usr/bin/env bash
# Expands every .rs file of a folder with varn-expand and counts the
# outcomes: each output shape, the multiple-lifetime error, the union panic,
# and anything else (which should never happen for valid Rust). With
# --marked, every definition first gets the marker attribute, so that the
# manual-covariance shape is tried on every one-lifetime type.
#   scripts/expand-corpus.sh [--marked] [DIR] [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
marked=false
if [ "${1:-}" = --marked ]; then
  marked=true
  shift
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dir=${1:-$root/../shared/corpus}
build=${2:-$root/build}
declare -A count=()
unexpected=0
for file in "$dir"/*.rs; do
  input=$file
  if $marked; then
    input=$scratch/input.rs
    { echo '#[varn(prove_covariance_manually)]'; cat "$file"; } > "$input"
  fi
  out=$("$build/varn-expand" "$input" 2>&1)
  status=$?
  if [ $status -eq 3 ] && [[ $out == *"unexpected unsupported untagged union"* ]]; then
    kind="union panic"
  elif [ $status -ne 0 ]; then
    kind="other failure"
  elif [[ $out == *"cannot have multiple lifetime parameters"* ]]; then
    kind="multiple-lifetime error"
  elif [[ $out == *compile_error* ]]; then
    kind="other compile error"
  elif [[ $out == *"Self : Sized"* ]]; then
    kind="lifetime-free impl"
  elif [[ $out == *__varn_derive_require_static* ]]; then
    kind="manual-covariance impl"
  else
    kind="automatic-covariance impl"
  fi
  count[$kind]=$(( ${count[$kind]:-0} + 1 ))
  if [[ $kind == other* ]]; then
    unexpected=$((unexpected + 1))
    [ $unexpected -le 10 ] && echo "$file: $kind: ${out:0:300}"
  fi
done
for kind in "lifetime-free impl" "automatic-covariance impl" "manual-covariance impl" \
            "multiple-lifetime error" "union panic" "other compile error" "other failure"; do
  printf '%-28s %s\n' "$kind" "${count[$kind]:-0}"
done
[ $unexpected -eq 0 ]
