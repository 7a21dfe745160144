#!/usr/bin/env bash
# What varn-expand reports when it cannot have its file: a file that cannot
# be opened or read, and with `memory`, running out of memory while reading
# it and after, under a limited address space (left out under
# AddressSanitizer, which reserves far more address space than any limit
# leaves). Never the part read so far taken for the file.
#
#   read_failures_test.sh VARN_EXPAND SCRATCH_DIR memory|no-memory
set -u
expand=$1
dir=$2
mode=$3
mkdir -p "$dir"
failures=0

# expect STATUS TEXT LIMIT_KB FILE: varn-expand FILE, under the address-space
# limit when one is given, exits with STATUS and says TEXT on standard error.
expect() {
  local status=$1 text=$2 limit=$3 file=$4 got
  got=$( (if [ "$limit" != none ]; then ulimit -v "$limit"; fi; exec "$expand" "$file") 2>&1 >/dev/null)
  local code=$?
  if [ "$code" -ne "$status" ] || [[ $got != *"$text"* ]]; then
    echo "FAIL: $file (limit $limit KB): exit $code, said: $got"
    echo "      expected exit $status, saying: $text"
    failures=$((failures + 1))
  fi
}

expect 2 "cannot read $dir/missing.rs: No such file or directory" none "$dir/missing.rs"
expect 2 "cannot read $dir: Is a directory" none "$dir"

if [ "$mode" = memory ]; then
  # A well-formed definition with a 64 MiB doc string.
  big="$dir/big_doc.rs"
  { printf '#[doc = "'; head -c $((64 << 20)) /dev/zero | tr '\0' x; printf '"] struct S;\n'; } > "$big"
  expect 0 "" none "$big"
  # Too little to hold the file.
  expect 4 "out of memory reading $big" 50000 "$big"
  # Enough to read it, too little to lex and expand it.
  expect 4 "varn-expand: out of memory" 100000 "$big"
  rm -f "$big"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "all read failures reported"
