#!/usr/bin/env bash
# The repository's own Rust in its style and free of clippy's lints: rustfmt
# over every crate of the workspace (rustfmt.toml; build scripts and the
# modules they declare too, whatever their cfg), and clippy over varn-derive,
# the bridge and its build script, every warning an error. Of the build
# script's two halves (build/main.rs says where it splits between hosts),
# clippy on Linux sees the direct one; the half through cc is linted in the
# package turned into what other hosts build.
#   scripts/lint-bridge.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "rustfmt over the workspace"
cargo fmt --all --check
echo "clippy over varn-derive and its build script as Linux compiles it"
cargo clippy -q -p varn-derive --all-targets -- -D warnings
echo "clippy over the build script as other hosts compile it, through cc"
crate=$(scripts/package-derive.sh --with-cc "$scratch")
cargo clippy -q --offline --manifest-path "$crate/Cargo.toml" --all-targets -- -D warnings
