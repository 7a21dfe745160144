#!/usr/bin/env bash
# Runs the derive over every .rs file of a folder of type definitions.
#
#   scripts/corpus.sh check [DIR] [BUILD_DIR]
#     Parses each file as a derive input (varn-expand --check) and checks
#     that each parse renders back token for token and span for span
#     (varn-roundtrip). Prints the counts.
#   scripts/corpus.sh expand [--marked] [DIR] [BUILD_DIR]
#     Expands each file with varn-expand and counts the outcomes: each
#     output shape, the multiple-lifetime error, the union panic, and
#     anything else (which should never happen for valid Rust). With
#     --marked, every definition first gets the marker attribute, so that
#     the manual-covariance shape is tried on every one-lifetime type. When
#     the folder has a corpus index, each definition's outcome must also be
#     the one its kind and lifetime count call for.
#
# DIR defaults to $VARN_CORPUS, else the corpus sample of the repository;
# BUILD_DIR to build/. Exits non-zero if any file fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: scripts/corpus.sh check [DIR] [BUILD_DIR]" >&2
  echo "       scripts/corpus.sh expand [--marked] [DIR] [BUILD_DIR]" >&2
  exit 2
}

command=${1:-}
[ $# -gt 0 ] && shift
marked=false
if [ "$command" = expand ] && [ "${1:-}" = --marked ]; then
  marked=true
  shift
fi
dir=${1:-${VARN_CORPUS:-$root/corpus}}
build=${2:-$root/build}

check() {
  mapfile -t files < <(find "$dir" -maxdepth 1 -name '*.rs' | sort)
  total=${#files[@]}
  failures=$(printf '%s\0' "${files[@]}" | xargs -0 -n 500 "$build/varn-expand" --check || true)
  failed=$(printf '%s' "$failures" | grep -c . || true)
  [ -n "$failures" ] && printf '%s\n' "$failures" | head -20
  echo "parse: $((total - failed)) passed, $failed failed (of $total files)"
  roundtrip_status=0
  printf '%s\n' "${files[@]}" | "$build/varn-roundtrip" - | tail -21 || roundtrip_status=$?
  [ "$failed" -eq 0 ] && [ "$roundtrip_status" -eq 0 ]
}

expand() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  # What the index row of a definition calls for.
  declare -A expected=()
  if [ -f "$dir/index.tsv" ]; then
    one_lifetime="automatic-covariance impl"
    $marked && one_lifetime="manual-covariance impl"
    while IFS=$'\t' read -r id _ kind lifetimes _; do
      if [ "$kind" = union ]; then
        expected[$id]="union panic"
      elif [ "$lifetimes" -ge 2 ]; then
        expected[$id]="multiple-lifetime error"
      elif [ "$lifetimes" -eq 1 ]; then
        expected[$id]=$one_lifetime
      else
        expected[$id]="lifetime-free impl"
      fi
    done < <(tail -n +2 "$dir/index.tsv")
  fi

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
    elif [[ $out == *"Self : :: core :: marker :: Sized"* ]]; then
      kind="lifetime-free impl"
    elif [[ $out == *__varn_derive_require_static* ]]; then
      kind="manual-covariance impl"
    else
      kind="automatic-covariance impl"
    fi
    count[$kind]=$(( ${count[$kind]:-0} + 1 ))
    id=$(basename "$file" .rs)
    want=${expected[$id]:-}
    note=""
    if [ ${#expected[@]} -gt 0 ] && [ "$kind" != "$want" ]; then
      note=" (its index calls for: ${want:-its own row})"
    fi
    if [[ $kind == other* ]] || [ -n "$note" ]; then
      unexpected=$((unexpected + 1))
      [ $unexpected -le 10 ] && echo "$file: $kind$note: ${out:0:300}"
    fi
  done
  for kind in "lifetime-free impl" "automatic-covariance impl" "manual-covariance impl" \
              "multiple-lifetime error" "union panic" "other compile error" "other failure"; do
    printf '%-28s %s\n' "$kind" "${count[$kind]:-0}"
  done
  [ ${#expected[@]} -gt 0 ] && echo "outcomes other than the index calls for: $unexpected"
  [ $unexpected -eq 0 ]
}

case $command in
  check) check ;;
  expand) expand ;;
  *) usage ;;
esac
