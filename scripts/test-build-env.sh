#!/usr/bin/env bash
# The build script's handling of the toolchain's environment: one row per
# variable, wrapper or failure, each a real `cargo build` of the packaged
# varn-derive in a scratch folder. The tools the build runs (g++, clang++,
# c++, ar, gcc-ar, and stand-ins for ccache and sccache that only pass the
# call on) are reached through logging links first on PATH, so that each row
# checks what was run, with which arguments, and how many at once.
#   scripts/test-build-env.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in g++ clang++ make; do
  command -v "$tool" >/dev/null || { echo "test-build-env.sh: needs $tool" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
target=$(rustc -vV | sed -n 's/^host: //p')
target_u=${target//[-.]/_}

# What the rows set, and what would leak in from outside.
unset CXX CC HOST_CXX TARGET_CXX CXXFLAGS CPPFLAGS HOST_CXXFLAGS HOST_CPPFLAGS AR ARFLAGS CXXSTDLIB \
  CRATE_CC_NO_DEFAULTS RUSTC_WRAPPER CARGO_MAKEFLAGS MAKEFLAGS MFLAGS CARGO_BUILD_JOBS "CXX_$target" \
  "CXX_$target_u" "CXXFLAGS_$target" "CXXFLAGS_$target_u" "CPPFLAGS_$target" "CPPFLAGS_$target_u"

# The crate as it ships, on its own.
crate=$("$root/scripts/package-derive.sh" "$scratch/linux")

export VARN_TEST_BIN=$scratch/bin VARN_TEST_LOG=$scratch/log
mkdir "$VARN_TEST_BIN"
cat >"$VARN_TEST_BIN/logged" <<'EOF'
#!/usr/bin/env bash
# Logs the call, then runs the tool of that name found after this folder on
# PATH; a wrapper's stand-in runs what it is given.
name=${0##*/}
printf '%s %s\n' "$name" "$*" >>"$VARN_TEST_LOG"
case $name in ccache | sccache) exec "$@" ;; esac
PATH=${PATH#"$VARN_TEST_BIN:"}
compiles=0
[[ " $* " == *" -c "* && $* != *cxx17_probe* ]] && compiles=1
((compiles)) && echo "+ $EPOCHREALTIME" >>"$VARN_TEST_LOG.jobs"
"$name" "$@"
status=$?
((compiles)) && echo "- $EPOCHREALTIME" >>"$VARN_TEST_LOG.jobs"
exit $status
EOF
chmod +x "$VARN_TEST_BIN/logged"
for tool in g++ clang++ c++ ar gcc-ar ccache sccache; do
  ln -s logged "$VARN_TEST_BIN/$tool"
done
export PATH=$VARN_TEST_BIN:$PATH

failures=0
rows=0
name=
status=0
# begin NAME: a new row; the checks below it read what it did.
begin() {
  name=$1
  rows=$((rows + 1))
  : >"$VARN_TEST_LOG"
  : >"$VARN_TEST_LOG.jobs"
  # Rerun the build script, whatever changed since the last row.
  touch "$crate/core/units.txt"
  status=0
}
# row NAME JOBS VAR=VALUE...: a build of $crate with these variables and
# cargo's -j JOBS.
row() {
  begin "$1"
  local jobs=$2
  shift 2
  env "$@" cargo build -q --offline --manifest-path "$crate/Cargo.toml" -j "$jobs" \
    >"$scratch/out" 2>&1 || status=$?
}
fail() {
  failures=$((failures + 1))
  echo "FAILED: $name: $*"
  sed 's/^/    /' "$scratch/out" | head -40
}
builds() { ((status == 0)) || fail "the build failed"; }
refused() { ((status != 0)) || fail "the build succeeded"; }
ran() { grep -Eq -- "$1" "$VARN_TEST_LOG" || { fail "nothing ran matching: $1"; sed 's/^/    ran: /' "$VARN_TEST_LOG"; }; }
not_ran() { ! grep -Eq -- "$1" "$VARN_TEST_LOG" || fail "something ran matching: $1"; }
says() { grep -Eq -- "$1" "$scratch/out" || fail "the output does not say: $1"; }
not_says() { ! grep -Eq -- "$1" "$scratch/out" || fail "the output says: $1"; }
links() {
  local output
  output=$(ls -t "$crate"/target/debug/build/varn-derive-*/output | head -1)
  grep -qx -- "$1" "$output" || fail "the build script's output has no line $1"
}
no_link() {
  local output
  output=$(ls -t "$crate"/target/debug/build/varn-derive-*/output | head -1)
  ! grep -Eq -- "$1" "$output" || fail "the build script's output has a line matching $1"
}
# At most N compilers of units at once.
at_most_parallel() {
  local most
  most=$(sort -k2 -n "$VARN_TEST_LOG.jobs" | awk '{ now += ($1 == "+") ? 1 : -1; if (now > most) most = now } END { print most + 0 }')
  ((most <= $1)) || fail "$most compilers at once, more than $1"
  ((most >= 1)) || fail "no compiler of a unit ran"
}
units() {
  local count
  count=$(grep -Ec -- ' -c [^ ]*/varn_(core|syntax_wire|derive)(_[0-9]+)?\.cpp$' "$VARN_TEST_LOG" || true)
  ((count == $1)) || fail "$count units compiled, not $1"
}

unit=' -c [^ ]*/varn_syntax_wire(_1)?\.cpp$'
ours='-std=c\+\+17 -I core -w'

row "no variable: c++, cc's default flags, two units on two jobs" 2
builds
ran "^c\+\+ -Og -finline-small-functions -ffunction-sections -fdata-sections -fPIC $(arch=$(uname -m); [[ $arch == x86_64 ]] && echo '-m64 -march=x86-64 ')$ours -o .*$unit"
ran '^ar crsD .*/libvarn_core\.a '
units 2
links 'cargo:rustc-link-lib=static=varn_core'
links 'cargo:rustc-link-lib=stdc++'
links 'cargo:rerun-if-env-changed=CXX'
links "cargo:rerun-if-env-changed=CXXFLAGS_$target"
links 'cargo:rerun-if-env-changed=CRATE_CC_NO_DEFAULTS'
links 'cargo:rerun-if-env-changed=CXXSTDLIB'
links 'cargo:rerun-if-env-changed=RUSTC_WRAPPER'

row "one job: one unit" 1
builds
ran ' -c [^ ]*/varn_core\.cpp$'
units 1

row "six jobs: four units, four compilers at once at most" 6
builds
units 4
at_most_parallel 4

begin "make -j2 around cargo, nothing else running: two units, two compilers at once"
printf 'all:\n\t+cargo build -q --offline --manifest-path %s\n' "$crate/Cargo.toml" >"$scratch/Makefile"
make -s -j2 -f "$scratch/Makefile" >"$scratch/out" 2>&1 || status=$?
builds
units 2
at_most_parallel 2

# The other job of make's two held by a job that waits for cargo to end, as
# another crate would hold it: the units are cut for the one job left.
begin "make -j2 around cargo, its other job busy: one unit"
rm -f "$scratch/cargo-done"
printf '.PHONY: all busy build\nall: busy build\nbusy:\n\twhile [ ! -e %s ]; do sleep 0.05; done\nbuild:\n\t+cargo build -q --offline --manifest-path %s; status=$$?; touch %s; exit $$status\n' \
  "$scratch/cargo-done" "$crate/Cargo.toml" "$scratch/cargo-done" >"$scratch/Makefile"
timeout 120 make -s -j2 -f "$scratch/Makefile" >"$scratch/out" 2>&1 || status=$?
builds
ran ' -c [^ ]*/varn_core\.cpp$'
units 1

row "CXX=g++" 2 CXX=g++
builds
ran "^g\+\+ .*$unit"
not_ran '^c\+\+ '

row "CXX=clang++" 2 CXX=clang++
builds
ran "^clang\+\+ .*$ours.*$unit"

row "CXX with arguments after the compiler" 2 "CXX=g++ -DVARN_FROM_CXX"
builds
ran "^g\+\+ -DVARN_FROM_CXX -Og .*$unit"

row 'CXX="ccache g++": the wrapper, then the compiler' 2 "CXX=ccache g++"
builds
ran "^ccache g\+\+ -Og .*$unit"
ran "^g\+\+ -Og .*$unit"

row 'CXX="sccache clang++"' 2 "CXX=sccache clang++"
builds
ran "^sccache clang\+\+ -Og .*$unit"

row "RUSTC_WRAPPER=sccache wraps the C++ compiler too" 2 RUSTC_WRAPPER=sccache
builds
ran "^sccache c\+\+ -Og .*$unit"

row "CXX_<target> first" 2 "CXX_$target=clang++" "CXX_$target_u=no-such-c++" HOST_CXX=no-such-c++ CXX=no-such-c++
builds
ran "^clang\+\+ .*$unit"

row "CXX_<target with underscores> next" 2 "CXX_$target_u=clang++" HOST_CXX=no-such-c++ CXX=no-such-c++
builds
ran "^clang\+\+ .*$unit"

row "HOST_CXX before CXX" 2 HOST_CXX=clang++ CXX=no-such-c++
builds
ran "^clang\+\+ .*$unit"

row "CPPFLAGS and then CXXFLAGS after the build's own flags, the general variant first" 2 \
  CPPFLAGS=-DVARN_CPP "HOST_CPPFLAGS=-DVARN_HOST_CPP" CXXFLAGS="-DVARN_CXX -DVARN_CXX2" "CXXFLAGS_$target=-DVARN_TARGET_CXX"
builds
ran "$ours -DVARN_CPP -DVARN_HOST_CPP -DVARN_CXX -DVARN_CXX2 -DVARN_TARGET_CXX -o .*$unit"

row "CRATE_CC_NO_DEFAULTS: the user's flags only" 2 CRATE_CC_NO_DEFAULTS=1 "CXXFLAGS=-O1 -fPIC"
builds
ran "^c\+\+ $ours -O1 -fPIC -o .*$unit"
not_ran 'ffunction-sections'

row "AR" 2 AR=gcc-ar
builds
ran '^gcc-ar crsD .*/libvarn_core\.a '
not_ran '^ar '

row "CXXSTDLIB" 2 CXXSTDLIB=stdc++
builds
links 'cargo:rustc-link-lib=stdc++'
row "CXXSTDLIB empty: no C++ standard library linked" 2 "CXXSTDLIB_$target="
no_link '^cargo:rustc-link-lib=(stdc|c)\+\+'

row "no compiler: one message, and nothing printed before it" 2 CXX=no-such-c++
refused
says '^  error: varn-derive needs a C\+\+17 compiler \(g\+\+ or clang\+\+, or MSVC on Windows\); set CXX to choose one$'
says 'compiler tried: no-such-c\+\+'
says 'cannot run no-such-c\+\+: No such file or directory'
not_says 'cargo:'

for compiler in g++ clang++; do
  row "$compiler, CXXFLAGS=-std=c++11: the flag named, the compiler's #error line" 2 CXX=$compiler CXXFLAGS=-std=c++11
  refused
  says '^  error: varn-derive needs C\+\+17, and CXXFLAGS sets -std=c\+\+11, which comes after'
  says 'varn_cxx17_probe\.cpp:2:2: error: (#error )?"varn-derive needs C\+\+17 or later"'
  not_says 'set CXX'
  not_says 'cargo:'
done
row "a standard in a target's variable is named by it" 2 "CPPFLAGS_$target_u=-std=gnu++14"
refused
says "and CPPFLAGS_$target_u sets -std=gnu\+\+14"

# A unit that does not compile: a copy of the crate with a broken source.
cp -r "$crate" "$scratch/broken"
crate=$scratch/broken
rm -rf "$crate/target"
echo 'int varn_broken = undeclared_name;' >"$crate/core/wire/zz_broken.cpp"
for compiler in g++ clang++; do
  row "$compiler, a unit that fails: the compiler's first error line" 2 CXX=$compiler
  refused
  says "^  error: varn-derive: ${compiler//+/\\+} failed on the C\+\+ unit varn_syntax_wire\.cpp: core/wire/zz_broken\.cpp:1:[0-9]+: error: .*undeclared_name"
done

# core/units.txt, malformed: the line at fault named, and no panic.
cp "$crate/core/units.txt" "$scratch/units.txt"
for case in "syntax|no optimisation level after syntax" \
  "syntax g syntax/parse_none.cpp|syntax/parse_none\.cpp is not a source of core/syntax" \
  "syntax+wire g derive/emit_parts.cpp|derive/emit_parts\.cpp is not a source of core/syntax or core/wire"; do
  printf '%s\n' "${case%%|*}" >"$crate/core/units.txt"
  row "core/units.txt reading \"${case%%|*}\"" 2
  refused
  says "^  error: varn-derive: core/units\.txt: ${case#*|}\$"
  not_says 'panicked'
done
cp "$scratch/units.txt" "$crate/core/units.txt"

# What hosts other than Linux build: the same package through cc.
crate=$("$root/scripts/package-derive.sh" --with-cc "$scratch/with-cc")
row "through cc: CXX=g++" 2 CXX=g++
builds
ran "^g\+\+ -Og .*$ours -finline-small-functions -o .*$unit"
row "through cc: CXXFLAGS=-std=c++11" 2 CXX=clang++ CXXFLAGS=-std=c++11
refused
says '^  error: varn-derive needs C\+\+17, and CXXFLAGS sets -std=c\+\+11'
says 'varn_cxx17_probe\.cpp:2:2: error: (#error )?"varn-derive needs C\+\+17 or later"'
row "through cc: no compiler" 2 CXX=no-such-c++
refused
says '^  error: varn-derive needs a C\+\+17 compiler'
not_says 'cargo:'
echo 'int varn_broken = undeclared_name;' >"$crate/core/wire/zz_broken.cpp"
row "through cc: a unit that fails: one error naming it, the compiler's lines as cc's warnings" 2 CXX=g++
refused
says '^  error: varn-derive: g\+\+ failed on the C\+\+ unit varn_syntax_wire\.cpp: '
says 'cargo:warning=core/wire/zz_broken\.cpp:1:[0-9]+: error: .*undeclared_name'
not_says 'error occurred in cc-rs'

if ((failures)); then
  echo "test-build-env.sh: $failures of the checks failed"
  exit 1
fi
echo "test-build-env.sh: $rows rows, every check passed"
