#!/usr/bin/env bash
# Parses every .rs file of a folder as a derive input (varn-expand --check)
# and checks that each parse renders back token for token and span for span
# (varn-roundtrip). Prints the counts; exits non-zero if any file fails.
#   scripts/check-corpus.sh [DIR] [BUILD_DIR]
# DIR defaults to $VARN_CORPUS, else the corpus sample of the repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-${VARN_CORPUS:-$root/corpus}}
build=${2:-$root/build}
mapfile -t files < <(find "$dir" -maxdepth 1 -name '*.rs' | sort)
total=${#files[@]}
failures=$(printf '%s\0' "${files[@]}" | xargs -0 -n 500 "$build/varn-expand" --check || true)
failed=$(printf '%s' "$failures" | grep -c . || true)
[ -n "$failures" ] && printf '%s\n' "$failures" | head -20
echo "parse: $((total - failed)) passed, $failed failed (of $total files)"
roundtrip_status=0
printf '%s\n' "${files[@]}" | "$build/varn-roundtrip" - | tail -21 || roundtrip_status=$?
[ "$failed" -eq 0 ] && [ "$roundtrip_status" -eq 0 ]
