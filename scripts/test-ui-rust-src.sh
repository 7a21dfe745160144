#!/usr/bin/env bash
# Runs the compile-fail snapshots once more, on a copy of the active rustup
# toolchain that differs from it only in rustup's rust-src component (the
# standard library's sources): where a toolchain has them, rustc quotes
# std's code in some diagnostics, and a snapshot must read the same with
# and without. `cargo test` has run them on the toolchain as it is; this
# removes rust-src from the copy if the toolchain has it, else adds it
# (a download of about 4 MB). The copy lives under a rustup home of its
# own in target/rust-src-toolchain/, so the toolchain itself is never
# changed: hard links to its files where the file system allows, except
# the component lists, which rustup rewrites: copies, so that rewriting
# them cannot reach the toolchain's own.
#   scripts/test-ui-rust-src.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if ! command -v rustup >/dev/null; then
  echo "test-ui-rust-src.sh: needs rustup, to add or remove rust-src on a copy of the toolchain" >&2
  exit 1
fi
toolchain=$(rustup show active-toolchain | cut -d' ' -f1)
sysroot=$(rustup run "$toolchain" rustc --print sysroot)
if [ ! -f "$sysroot/lib/rustlib/components" ]; then
  echo "test-ui-rust-src.sh: $toolchain ($sysroot) is not a toolchain that rustup installed" >&2
  exit 1
fi
home=$root/target/rust-src-toolchain
copy=$home/toolchains/$toolchain

rm -rf "$home"
mkdir -p "$copy"
# The documentation (share/) is most of a toolchain's files and no test
# reads it.
for dir in bin lib libexec etc; do
  [ -e "$sysroot/$dir" ] || continue
  cp -al "$sysroot/$dir" "$copy/" 2>/dev/null || { rm -rf "${copy:?}/$dir"; cp -a "$sysroot/$dir" "$copy/"; }
done
find "$sysroot/lib/rustlib" -maxdepth 1 -type f -exec cp --remove-destination -t "$copy/lib/rustlib" {} +

export RUSTUP_HOME=$home RUSTUP_TOOLCHAIN=$toolchain
if [ -d "$sysroot/lib/rustlib/src/rust/library" ]; then
  with=without
  rustup component remove rust-src --toolchain "$toolchain"
else
  with=with
  rustup component add rust-src --toolchain "$toolchain"
fi
# rustc finds its sysroot, and so the sources, from where it lies.
has_src=with
[ -d "$copy/lib/rustlib/src/rust/library" ] || has_src=without
export RUSTC=$copy/bin/rustc RUSTDOC=$copy/bin/rustdoc
if [ "$("$RUSTC" --print sysroot)" != "$copy" ] || [ $has_src != $with ]; then
  echo "test-ui-rust-src.sh: the rustc in $copy is not a copy $with rust-src" >&2
  exit 1
fi
echo "compile-fail snapshots on $toolchain $with rust-src"
"$copy/bin/cargo" test -p varn-tests -p varn-edition-2015 -p varn-edition-2018 --test ui
