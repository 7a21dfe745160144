#!/usr/bin/env bash
# Runs every test: the C++ core's unit tests (plain and under AddressSanitizer
# + UndefinedBehaviorSanitizer), the checks over the corpus of real type
# definitions, the Rust crates' tests, compiled by rustc (and once more with
# the oldest Rust the crates declare; the compile-fail snapshots once more
# with rust-src added to or removed from a copy of the toolchain), rustfmt
# and clippy over the repository's own Rust, the build script through cargo,
# the lint checks of the generated code (alone, and beside the same types
# without the derive), where rust-analyzer navigates from what the derive
# writes, and a short, repeatable run of every fuzz target (VARN_FUZZ_RUNS
# runs each). It first checks that the machine has what they need and
# installs what is missing when it can (scripts/setup.sh; VARN_NO_INSTALL=1
# only checks). The corpus is the repository's sample, corpus/, unless
# VARN_CORPUS names another folder.
#
# Each step says its name as it starts and how it went as it ends; a failed
# step does not stop the ones after it, except a failed setup, after which
# nothing could run. The last line counts the steps: "N passed, N failed",
# after a "failed: STEP" line for each that failed; the status is non-zero
# if any failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# VARN_JOBS=N on a shared machine: the jobs of ninja, CTest and cargo.
jobs=${VARN_JOBS:-$(nproc)}
[ -z "${VARN_JOBS:-}" ] || export CARGO_BUILD_JOBS=${CARGO_BUILD_JOBS:-$VARN_JOBS}

# A log, not a terminal: no colours or cursor moves from cargo, rustc,
# trybuild, ninja, CMake or GoogleTest.
if [ ! -t 1 ]; then
  export CARGO_TERM_COLOR=never NO_COLOR=1 TERM=dumb GTEST_COLOR=no CMAKE_COLOR_DIAGNOSTICS=OFF
  unset CLICOLOR_FORCE FORCE_COLOR
fi

passed=0
failed=()

# Runs the step NAME: COMMAND... in a subshell that stops at its first
# failing command. With --needs OTHER before the command, the step is not
# run, and counts as failed, when the step OTHER failed.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  printf '\n==> %s\n' "$name"
  if [ "$1" = --needs ]; then
    local needed=$2
    shift 2
    if printf '%s\n' "${failed[@]}" | grep -qxF "$needed"; then
      echo "--> $name: not run, since \"$needed\" failed"
      failed+=("$name")
      return
    fi
  fi
  (set -e; "$@")
  status=$?
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
    echo "--> $name: passed ($((SECONDS - start)) s)"
  else
    failed+=("$name")
    echo "--> $name: FAILED with status $status ($((SECONDS - start)) s)"
  fi
}

finish() {
  echo
  [ ${#failed[@]} -eq 0 ] || printf 'failed: %s\n' "${failed[@]}"
  echo "$passed passed, ${#failed[@]} failed"
  [ ${#failed[@]} -eq 0 ]
  exit
}

setup() {
  scripts/setup.sh
  local corpus=${VARN_CORPUS:-$root/corpus}
  if [ ! -f "$corpus/index.tsv" ]; then
    echo "test-all.sh: VARN_CORPUS=$corpus is not a corpus folder (no index.tsv)" >&2
    return 1
  fi
  echo "corpus: $(cd "$corpus" && pwd) ($(find "$corpus" -maxdepth 1 -name '*.rs' | wc -l) definitions)"
}

step "Setup: what the tests need" setup
[ ${#failed[@]} -eq 0 ] || finish
# An absolute path, since the unit tests run from their build folder.
VARN_CORPUS=$(cd "${VARN_CORPUS:-$root/corpus}" && pwd)
export VARN_CORPUS

core_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  ninja -C build -j "$jobs"
}
core_sanitized() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARN_SANITIZE=ON >/dev/null
  ninja -C build-asan -j "$jobs"
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
}
step "C++ core: build" core_build
step "C++ core: unit tests" --needs "C++ core: build" ctest --test-dir build --output-on-failure -j "$jobs"
step "C++ core under AddressSanitizer and UndefinedBehaviorSanitizer" core_sanitized

step "Corpus: every definition parses and renders back" --needs "C++ core: build" \
  scripts/corpus.sh check "$VARN_CORPUS" build
step "Corpus: every definition expands as its index calls for" --needs "C++ core: build" \
  scripts/corpus.sh expand "$VARN_CORPUS" build
step "Corpus: every definition expands with the marker attribute too" --needs "C++ core: build" \
  scripts/corpus.sh expand --marked "$VARN_CORPUS" build

rust_tests() {
  cargo test --workspace
  cargo clippy --workspace --all-targets -- -D warnings
  echo "the varn crate with alloc and without std"
  cargo clippy -q -p varn --no-default-features --features alloc -- -D warnings
  cargo run -q -p varn --example demo >/dev/null
}
step "Rust crates: tests compiled by rustc" rust_tests
step "Compile-fail snapshots with rust-src added or removed" scripts/test-ui-rust-src.sh
step "Rust crates on the oldest Rust they declare" scripts/test-msrv.sh
step "Rust style: rustfmt, and clippy over the bridge and both halves of its build script" scripts/lint-bridge.sh
step "Build script: the toolchain's variables, wrappers and failures, through cargo" scripts/test-build-env.sh
step "Generated code: no warning, no clippy lint" scripts/lint-generated.sh
lint_differential() {
  scripts/lint-differential-test.py
  scripts/lint-differential.py
}
step "Generated code: no diagnostic that the same types lack without the derive" lint_differential
step "rust-analyzer: navigation from the derive's methods lands at the derive" scripts/test-ide.sh

# A fixed number of runs from a fixed seed, so the step repeats exactly;
# longer, open-ended runs: scripts/fuzz.sh SECONDS.
step "Fuzzing: every target for a short while" \
  env VARN_FUZZ_RUNS="${VARN_FUZZ_RUNS:-200000}" scripts/fuzz.sh 600

packages() {
  echo "packaging varn-derive and varn, and building them from the packages"
  cargo package -q -p varn-derive -p varn --allow-dirty
}
step "Packages carry what they need" packages

finish
