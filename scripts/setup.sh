#!/usr/bin/env bash
# Checks that this machine has what the tests need: CMake, Ninja, Make, a C++17
# compiler, GoogleTest, clang with its libFuzzer runtime, Python 3.11 or
# newer, Rust 1.88 or newer with clippy and rustfmt, and the oldest Rust the
# crates declare (`rust-version`), for scripts/test-msrv.sh. What is missing
# it installs when it can (the system's packages as root with apt-get, the
# declared Rust as Debian's rustc-web and cargo-web of that version, clippy
# and rustfmt with rustup), saying what; otherwise it says what to install
# and exits non-zero. It also adds rust-analyzer with rustup and the
# standard library's sources with apt-get, for scripts/test-ide.sh, which is
# skipped without them: a machine that cannot have them still runs every
# other test. With VARN_NO_INSTALL=1 it installs nothing, only checks. The
# first step of scripts/test-all.sh.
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
  has_python || lack "Python 3.11 or newer" python3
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
  declared_rust_bin >/dev/null ||
    lack "Rust $(declared_rust) (Debian's rustc-web and cargo-web $(declared_rust), or rustup toolchain install $(declared_rust))" \
      $(declared_rust_packages)
}

# Debian's packaged Rust of the declared version, named by its full version,
# since the newest package of each name may be a later Rust; none when apt
# has no such version.
declared_rust_packages() {
  local version
  version=$(apt-cache madison rustc-web 2>/dev/null |
    awk -v want="$(declared_rust)." '{ if (index($3, want) == 1) print $3 }' | sort -V | tail -1)
  [ -z "$version" ] || echo "rustc-web=$version cargo-web=$version libstd-rust-web-dev=$version"
}

listed() {
  local text
  text=$(printf '%s, ' "$@")
  echo "${text%, }"
}

can_install() {
  [ "${VARN_NO_INSTALL:-}" != 1 ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null
}

# Installing clang tells which runtime matches it, so a second round may
# find more to install. Packages apt does not know are left out: where no
# package names the default clang's runtime, the second round asks for the
# one named after the installed clang's version.
find_missing
for round in 1 2; do
  [ ${#missing[@]} -gt 0 ] && can_install || break
  if [ $round -eq 1 ]; then
    apt-get update -qq
    find_missing  # the declared Rust's packages are known now
  fi
  known=()
  for package in "${packages[@]}"; do
    apt-cache show "$package" >/dev/null 2>&1 && known+=("$package")
  done
  # Nothing new to install: what is still missing, apt-get does not bring.
  [ ${#known[@]} -gt 0 ] && [ "${known[*]}" != "${installed:-}" ] || break
  installed=${known[*]}
  echo "setup: missing $(listed "${missing[@]}"); installing with apt-get: ${known[*]}"
  # Quiet, and no questions; what apt says goes to a log, shown if it fails.
  log=$(mktemp)
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --allow-downgrades \
    -o Dpkg::Use-Pty=0 "${known[@]}" >"$log" 2>&1 ||
    { cat "$log" >&2; echo "setup: apt-get could not install ${known[*]}; no test has run." >&2; exit 1; }
  rm -f "$log"
  find_missing
done

rust_problem=""
if ! has_rust; then
  rust_problem="Rust 1.88 or newer with clippy and rustfmt (rustup: https://rustup.rs)"
else
  for component in clippy rustfmt; do
    if ! "has_$component" && command -v rustup >/dev/null; then
      echo "setup: missing $component; installing with rustup"
      rustup component add "$component"
    fi
    "has_$component" || rust_problem="${rust_problem:+$rust_problem, }$component (rustup component add $component)"
  done
fi

# rust-analyzer and the standard library's sources, which it needs to expand
# a derive at all. Not rustup's rust-src component: rustc quotes the sources
# it finds there in its diagnostics, which the compile-fail snapshots do not
# hold. Debian's rust-web-src (of the installed rustc-web's version) puts
# them where the rustup toolchain does not look.
ide=""
if [ -z "$rust_problem" ]; then
  if ! rust-analyzer --version >/dev/null 2>&1 && command -v rustup >/dev/null && [ "${VARN_NO_INSTALL:-}" != 1 ]; then
    echo "setup: missing rust-analyzer; installing with rustup"
    rustup component add rust-analyzer || echo "setup: rustup could not add rust-analyzer"
  fi
  if ! has_library_sources && can_install; then
    version=$(dpkg-query -W -f='${Version}' rustc-web 2>/dev/null || true)
    package=rust-web-src${version:+=$version}
    echo "setup: missing the standard library's sources, for rust-analyzer; installing with apt-get: $package"
    log=$(mktemp)
    for attempt in 1 2; do
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Dpkg::Use-Pty=0 "$package" >"$log" 2>&1 && break
      [ $attempt -eq 2 ] || apt-get update -qq
    done
    has_library_sources || { cat "$log"; echo "setup: apt-get could not install $package"; }
    rm -f "$log"
  fi
  if ! rust-analyzer --version >/dev/null 2>&1; then
    echo "setup: no rust-analyzer (rustup component add rust-analyzer): scripts/test-ide.sh will be skipped"
  elif ! has_library_sources; then
    echo "setup: no sources of the standard library for rust-analyzer (Debian: rust-web-src): scripts/test-ide.sh will be skipped"
  else
    ide=", rust-analyzer"
  fi
fi

if [ ${#missing[@]} -gt 0 ] || [ -n "$rust_problem" ]; then
  {
    if [ ${#missing[@]} -gt 0 ] && can_install && [ -n "${installed:-}" ]; then
      echo "setup: still missing after apt-get install $installed: $(listed "${missing[@]}")."
    elif [ ${#missing[@]} -gt 0 ] && can_install; then
      echo "setup: missing $(listed "${missing[@]}"), which apt-get has no package for."
    elif [ ${#missing[@]} -gt 0 ]; then
      echo "setup: missing $(listed "${missing[@]}")."
      [ ${#packages[@]} -eq 0 ] ||
        echo "setup: install them (Debian, Ubuntu: as root, apt-get install ${packages[*]}), or run this as root on a system with apt-get."
      [ "${VARN_NO_INSTALL:-}" != 1 ] || echo "setup: VARN_NO_INSTALL=1: nothing installed."
    fi
    [ -z "$rust_problem" ] || echo "setup: missing $rust_problem."
    echo "setup: no test has run."
  } >&2
  exit 1
fi
echo "setup: CMake, Ninja, Make, Python 3, a C++17 compiler, GoogleTest, clang with libFuzzer, $(rustc --version | cut -d' ' -f1-2) with clippy and rustfmt$ide, $("$(declared_rust_bin)/rustc" --version | cut -d' ' -f1-2): all there"
