# Checks of what the build and the tests need, each true when this machine
# has it. Sourced by scripts/setup.sh and scripts/fuzz.sh.

# Compiles and links the C++ program on stdin with COMPILER ARGS...
compiles() {
  local compiler=$1 dir status=0
  shift
  dir=$(mktemp -d)
  cat >"$dir/probe.cpp"
  "$compiler" "$dir/probe.cpp" "$@" -o "$dir/probe" >/dev/null 2>&1 || status=$?
  rm -rf "$dir"
  return $status
}

cxx=${CXX:-c++}

has_cxx17() {
  command -v "$cxx" >/dev/null &&
    compiles "$cxx" -std=c++17 <<<'#include <optional>
int main() { std::optional<int> x; if constexpr (sizeof(int) > 0) return x.value_or(0); }'
}

has_gtest() {
  compiles "$cxx" -std=c++17 -lgtest -lgtest_main -pthread <<<'#include <gtest/gtest.h>
TEST(Probe, Links) {}'
}

# clang++ with libFuzzer and the address and undefined-behaviour sanitizers.
has_fuzzing_clang() {
  command -v clang++ >/dev/null &&
    compiles clang++ -fsanitize=fuzzer,address,undefined <<<'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
}

clang_major_version() {
  clang++ -dumpversion | cut -d. -f1
}

# trybuild, which the compile-fail snapshots use, needs Rust 1.88.
# Python 3.11 or newer, whose tomllib the lint-differential check reads its
# table with.
has_python() {
  command -v python3 >/dev/null && python3 -c 'import sys; sys.exit(sys.version_info < (3, 11))'
}

has_rust() {
  command -v cargo >/dev/null && command -v rustc >/dev/null || return 1
  local version minor
  version=$(rustc --version | cut -d' ' -f2)
  minor=$(cut -d. -f2 <<<"$version")
  [ "${version%%.*}" -gt 1 ] || [ "$minor" -ge 88 ]
}

has_clippy() {
  cargo clippy --version >/dev/null 2>&1
}

has_rustfmt() {
  cargo fmt --version >/dev/null 2>&1
}

# Sources of the standard library that rust-analyzer can read: the
# toolchain's own (rustup's rust-src) or a Debian package's
# (scripts/ide-navigation.py looks in the same places).
has_library_sources() {
  [ -e "$(rustc --print sysroot)/lib/rustlib/src/rust/library/core/src/lib.rs" ] ||
    compgen -G "/usr/src/rustc-*/library/core/src/lib.rs" >/dev/null
}

# The oldest Rust the crates declare: the workspace's `rust-version`.
declared_rust() {
  sed -n 's/^rust-version = "\([0-9.]*\)"$/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../Cargo.toml"
}

# Prints the folder with the rustc, rustdoc and cargo of that version:
# Debian's rustc-web and cargo-web (in /usr/bin) or a rustup toolchain
# named after it (never installed here).
declared_rust_bin() {
  local version dir
  version=$(declared_rust)
  for dir in /usr/bin "$(dirname "$(RUSTUP_AUTO_INSTALL=0 rustup which --toolchain "$version" rustc 2>/dev/null || echo .)")"; do
    [ -x "$dir/rustc" ] && [ -x "$dir/rustdoc" ] && [ -x "$dir/cargo" ] || continue
    [[ $("$dir/rustc" --version) == "rustc $version".* ]] || continue
    echo "$dir"
    return
  done
  return 1
}
