#!/usr/bin/env bash
# The derive's output must be warning-free where users are strictest: the
# lint crates deny warnings and clippy::pedantic, in editions 2021 and 2024.
# The no_std crate is checked on its own, so that no other package turns on
# `varn`'s `alloc` feature for it.
set -euo pipefail
cd "$(dirname "$0")/.."
cargo clippy -p varn-lint-2021 -p varn-lint-2024 --all-targets -- -D warnings
cargo clippy -p varn-no-std --all-targets -- -D warnings
