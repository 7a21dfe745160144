#!/usr/bin/env bash
# Builds the crates and runs their tests with the oldest Rust they declare
# (the workspace's `rust-version`; scripts/setup.sh installs it). All but
# the compile-fail snapshots: trybuild needs a newer Rust, and the snapshots
# hold the wording of the Rust the other steps use. Builds go to
# target-msrv/.
#   scripts/test-msrv.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/probes.sh

version=$(declared_rust)
if ! bin=$(declared_rust_bin); then
  echo "test-msrv.sh: no Rust $version found (Debian: rustc-web and cargo-web $version, which scripts/setup.sh installs; or rustup toolchain install $version)" >&2
  exit 1
fi
export RUSTC=$bin/rustc RUSTDOC=$bin/rustdoc CARGO_TARGET_DIR=$root/target-msrv
cargo=$bin/cargo
echo "$("$RUSTC" --version), $("$cargo" --version)"
echo "building varn-derive and varn"
"$cargo" build -p varn-derive -p varn
echo "testing every crate but the compile-fail snapshots"
# varn-tests and the edition crates keep their snapshots behind their `ui`
# feature, each crate's in its own edition.
"$cargo" test --workspace --exclude varn-tests --exclude varn-edition-2015 --exclude varn-edition-2018
"$cargo" test -p varn-tests -p varn-edition-2015 -p varn-edition-2018 --no-default-features
