#!/usr/bin/env bash
# Unpacks varn-derive as it ships into DIR, a workspace of its own that
# builds offline with the repository's Cargo.lock, and prints its folder.
# With --with-cc the package is what hosts other than Linux build: the cc
# build dependency and the build script's cc half on, its Linux half off;
# the only way to compile that half on Linux.
#   scripts/package-derive.sh [--with-cc] DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
with_cc=0
if [ "${1:-}" = --with-cc ]; then
  with_cc=1
  shift
fi
dir=$1
mkdir -p "$dir"
CARGO_TARGET_DIR=$dir/package cargo package -q --allow-dirty --no-verify -p varn-derive \
  --manifest-path "$root/Cargo.toml"
tar -xzf "$dir"/package/package/varn-derive-*.crate -C "$dir"
rm -rf "$dir/package"
crate=$(echo "$dir"/varn-derive-*/)
crate=${crate%/}
printf '\n[workspace]\n' >>"$crate/Cargo.toml"
cp "$root/Cargo.lock" "$crate/"
if ((with_cc)); then
  # Every condition on Linux turned around, in the manifest (which older
  # cargos write with escaped quotes) and in the build script.
  grep -q 'cfg(not(target_os = \\\?"linux\\\?"))' "$crate/Cargo.toml" ||
    { echo "package-derive.sh: no cc dependency to turn on" >&2; exit 1; }
  for file in "$crate/Cargo.toml" "$crate"/build/*.rs; do
    sed -i -E 's/not\(target_os = (\\?)"linux(\\?)"\)/VARN_LINUX\1\2/g
      s/target_os = (\\?)"linux(\\?)"/not(target_os = \1"linux\2")/g
      s/VARN_LINUX(\\?)(\\?)/target_os = \1"linux\2"/g' "$file"
  done
  cargo fetch -q --manifest-path "$crate/Cargo.toml"
fi
echo "$crate"
