#!/usr/bin/env bash
# Writes every expansion of a folder of type definitions, plain and with the
# marker attribute, one token a line with its spacing and span handle
# (varn-expand --dump), so that two builds of the derive compare token for
# token: scripts/expansion-dump.sh OUT [DIR] [BUILD_DIR], then diff two OUTs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: scripts/expansion-dump.sh OUT [DIR] [BUILD_DIR]}
dir=${2:-${VARN_CORPUS:-$root/corpus}}
build=${3:-$root/build}
mkdir -p "$out"
find "$dir" -maxdepth 1 -name '*.rs' | sort | xargs -n 1000 "$build/varn-expand" --dump > "$out/plain.txt"
find "$dir" -maxdepth 1 -name '*.rs' | sort | xargs -n 1000 "$build/varn-expand" --dump --marked > "$out/marked.txt"
wc -l "$out"/plain.txt "$out"/marked.txt | head -2
