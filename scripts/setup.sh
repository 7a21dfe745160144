#!/usr/bin/env bash
# Checks that this machine has what the tests need: CMake, Ninja, Make, a C++17
# compiler, GoogleTest, clang with its libFuzzer runtime, and Rust 1.85 or
# newer with clippy. What is missing it installs when it can (the system's
# packages as root with apt-get, clippy with rustup), saying what; otherwise
# it says what to install and exits non-zero. The first step of
# scripts/test-all.sh.
#   scripts/setup.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/probes.sh"

missing=()   # what is missing, in words
packages=()  # the Debian packages that bring it
lack() {
  missing+=("$1")
  shift
  packages+=("$@")
}

find_missing() {
  missing=()
  packages=()
  command -v cmake >/dev/null || lack CMake cmake
  command -v ninja >/dev/null || lack Ninja ninja-build
  command -v make >/dev/null || lack Make make
  if ! has_cxx17; then
    lack "a C++17 compiler" g++
    # Without a compiler GoogleTest cannot be tried: its header tells.
    [ -e /usr/include/gtest/gtest.h ] || lack GoogleTest libgtest-dev
  elif ! has_gtest; then
    lack GoogleTest libgtest-dev
  fi
  if ! command -v clang++ >/dev/null; then
    lack "clang with its libFuzzer runtime" clang libclang-rt-dev
  elif ! has_fuzzing_clang; then
    lack "the libFuzzer runtime of clang $(clang_major_version)" "libclang-rt-$(clang_major_version)-dev"
  fi
}

listed() {
  local text
  text=$(printf '%s, ' "$@")
  echo "${text%, }"
}

can_install() {
  [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null
}

# Installing clang tells which runtime matches it, so a second round may
# find more to install. Packages apt does not know are left out: where no
# package names the default clang's runtime, the second round asks for the
# one named after the installed clang's version.
find_missing
for round in 1 2; do
  [ ${#packages[@]} -gt 0 ] && can_install || break
  [ $round -eq 2 ] || apt-get update -qq
  known=()
  for package in "${packages[@]}"; do
    apt-cache show "$package" >/dev/null 2>&1 && known+=("$package")
  done
  # Nothing new to install: what is still missing, apt-get does not bring.
  [ ${#known[@]} -gt 0 ] && [ "${known[*]}" != "${installed:-}" ] || break
  installed=${known[*]}
  echo "setup: missing $(listed "${missing[@]}"); installing with apt-get: ${known[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${known[@]}" >/dev/null ||
    { echo "setup: apt-get could not install ${known[*]}; no test has run." >&2; exit 1; }
  find_missing
done

rust_problem=""
if ! has_rust; then
  rust_problem="Rust 1.85 or newer with clippy (rustup: https://rustup.rs)"
elif ! has_clippy; then
  if command -v rustup >/dev/null; then
    echo "setup: missing clippy; installing with rustup"
    rustup component add clippy
  fi
  has_clippy || rust_problem="clippy (rustup component add clippy)"
fi

if [ ${#missing[@]} -gt 0 ] || [ -n "$rust_problem" ]; then
  {
    if [ ${#missing[@]} -gt 0 ] && can_install; then
      echo "setup: still missing after apt-get install ${packages[*]}: $(listed "${missing[@]}")."
    elif [ ${#missing[@]} -gt 0 ]; then
      echo "setup: missing $(listed "${missing[@]}")."
      echo "setup: install them (Debian, Ubuntu: as root, apt-get install ${packages[*]}), or run this as root on a system with apt-get."
    fi
    [ -z "$rust_problem" ] || echo "setup: missing $rust_problem."
    echo "setup: no test has run."
  } >&2
  exit 1
fi
echo "setup: CMake, Ninja, a C++17 compiler, GoogleTest, clang with libFuzzer, $(rustc --version | cut -d' ' -f1-2) with clippy: all there"
