#!/usr/bin/env bash
# Runs every test: the C++ core's unit tests (plain and under AddressSanitizer
# + UndefinedBehaviorSanitizer), the checks over the corpus of real type
# definitions, the Rust crates' tests, compiled by rustc, and a short,
# repeatable run of every fuzz target (VARN_FUZZ_RUNS runs each). It first
# checks that the machine has what they need and installs what is missing
# when it can (scripts/setup.sh). The corpus is the repository's sample,
# corpus/, unless VARN_CORPUS names another folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

step() { printf '\n==> %s\n' "$*"; }

step "Setup: what the tests need"
scripts/setup.sh

corpus=${VARN_CORPUS:-$root/corpus}
if [ ! -f "$corpus/index.tsv" ]; then
  echo "test-all.sh: VARN_CORPUS=$corpus is not a corpus folder (no index.tsv)" >&2
  exit 1
fi
# An absolute path, since the unit tests run from their build folder.
VARN_CORPUS=$(cd "$corpus" && pwd)
export VARN_CORPUS
echo "corpus: $VARN_CORPUS ($(find "$VARN_CORPUS" -maxdepth 1 -name '*.rs' | wc -l) definitions)"

step "C++ core: build and unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

step "C++ core under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARN_SANITIZE=ON >/dev/null
ninja -C build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

step "Corpus: every definition parses and renders back"
scripts/corpus.sh check "$VARN_CORPUS" build
step "Corpus: every definition expands as its index calls for"
scripts/corpus.sh expand "$VARN_CORPUS" build
step "Corpus: every definition expands with the marker attribute too"
scripts/corpus.sh expand --marked "$VARN_CORPUS" build

step "Rust crates: tests compiled by rustc"
cargo test --workspace
cargo clippy --workspace --all-targets -- -D warnings
cargo run -q -p varn --example demo >/dev/null

step "Generated code: no warning, no clippy lint"
scripts/lint-generated.sh

step "Fuzzing: every target for a short while"
# A fixed number of runs from a fixed seed, so the step repeats exactly;
# longer, open-ended runs: scripts/fuzz.sh SECONDS.
VARN_FUZZ_RUNS=${VARN_FUZZ_RUNS:-200000} scripts/fuzz.sh 600

step "Packages carry what they need"
cargo package -q -p varn-derive -p varn --allow-dirty
