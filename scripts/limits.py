#!/usr/bin/env python3
"""Feeds varn-expand huge and deeply nested derive inputs and shows what each
costs: every input is written at two sizes, run under /usr/bin/time -v, and
reported as one table row (outcome, seconds and peak memory at both sizes,
and how much each grew). Memory that grows linearly grows by the size
ratio; the RSS growth is taken net of the memory of a trivial input.

    scripts/limits.py [--varn-expand build/varn-expand] [--scale 1.0] [--keep DIR]
    scripts/limits.py --nesting [--varn-expand build/varn-expand]

--scale multiplies every size (0.1 for a quick look). --nesting prints instead,
for each way to nest, the deepest nesting that expands (one more gets the
"nesting too deep" error) and the stack varn-expand needs for it: the smallest
stack limit (ulimit -s) under which it still expands, net of what a trivial
input needs.
"""

import argparse
import pathlib
import re
import resource
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKER = "#[varn(prove_covariance_manually)]\n"


def nested(open_, close, inner):
    return lambda n: open_ * n + inner + close * n


# Each input: a name, what its size counts, the two sizes, and a function
# from size to source text.
INPUTS = [
    ("nested Vec<Vec<..>> field type", "levels", 10_000, 100_000,
     lambda n: "struct S { f: " + nested("Vec<", ">", "u8")(n) + " }"),
    ("nested &&& field type", "levels", 10_000, 100_000,
     lambda n: "struct S<'a> { f: &'a " + "&" * n + "u8 }"),
    ("nested [[..]] field type", "levels", 10_000, 100_000,
     lambda n: "struct S { f: " + nested("[", "]", "u8")(n) + " }"),
    ("nested ((..)) field type", "levels", 10_000, 100_000,
     lambda n: "struct S { f: " + nested("(", ")", "u8")(n) + " }"),
    ("nested {{..}} array length", "levels", 10_000, 100_000,
     lambda n: "struct S { f: [u8; " + nested("{", "}", "1")(n) + "] }"),
    ("nested brackets in an attribute", "levels", 10_000, 100_000,
     lambda n: "#[doc" + nested("(", ")", "")(n) + "]\nstruct S;"),
    ("nested brackets in a macro field type, marked", "levels", 10_000, 100_000,
     lambda n: MARKER + "struct S<'a> { a: &'a u8, f: m!" + nested("[", "]", "")(n) + " }"),
    ("1 + 1 + .. array length", "terms", 10_000, 100_000,
     lambda n: "struct S { f: [u8; " + " + ".join(["1"] * n) + "] }"),
    ("x.f.f.f.. array length", "fields", 10_000, 100_000,
     lambda n: "struct S { f: [u8; x" + ".f" * n + "] }"),
    ("path segments", "segments", 10_000, 100_000,
     lambda n: "struct S<'a> { f: &'a " + "::".join(["m"] * n) + " }"),
    ("generic arguments", "arguments", 10_000, 100_000,
     lambda n: MARKER + "struct S<'a, T> { f: Tuple<&'a T, " + "u8, " * n + "> }"),
    ("attributes on a field", "attributes", 10_000, 100_000,
     lambda n: "struct S<'a> { " + "#[a] " * n + "f: &'a u8 }"),
    ("attributes on a statement", "attributes", 10_000, 100_000,
     lambda n: "struct S { f: [u8; { " + "#[a] " * n + "1 }] }"),
    ("struct fields", "fields", 10_000, 100_000,
     lambda n: "struct S<'a> {\n" + "".join(f"    f{i}: &'a u{8 << (i % 4)},\n" for i in range(n)) + "}"),
    ("struct fields, marked", "fields", 10_000, 100_000,
     lambda n: MARKER + "struct S<'a, T> {\n"
     + "".join(f"    f{i}: {'Vec<&' + chr(39) + 'a T>' if i % 2 else 'u32'},\n" for i in range(n)) + "}"),
    ("enum variants", "variants", 10_000, 100_000,
     lambda n: "enum E<'a> {\n" + "".join(f"    V{i}(&'a str, u8),\n" for i in range(n)) + "}"),
    ("enum variants, marked", "variants", 10_000, 100_000,
     lambda n: MARKER + "enum E<'a> {\n" + "".join(f"    V{i} {{ x: &'a str }},\n" for i in range(n)) + "}"),
    ("type parameters", "parameters", 10_000, 100_000,
     lambda n: "struct S<'a, " + ", ".join(f"T{i}: Clone" for i in range(n)) + "> { f: &'a T0 }"),
    ("where predicates", "predicates", 10_000, 100_000,
     lambda n: "struct S<'a, T> where " + "".join(f"T: Tr{i}, " for i in range(n)) + "{ f: &'a T }"),
    ("attribute of tokens", "bytes", 1_000_000, 10_000_000,
     lambda n: "#[allow(" + "a, " * (n // 3) + ")]\nstruct S;"),
    ("doc comment lines", "bytes", 1_000_000, 10_000_000,
     lambda n: "/// doc comment line\n" * (n // 21) + "struct S;"),
    ("string literal in an attribute", "bytes", 100_000, 1_000_000,
     lambda n: '#[doc = "' + "x" * n + '"]\nstruct S;'),
    ("string literal in a field type, marked", "bytes", 100_000, 1_000_000,
     lambda n: MARKER + "struct S<'a> { a: &'a u8, f: [u8; { \"" + "x" * n + "\"; 1 }] }"),
]


FIELD = "struct S<'a> { a: &'a u8, f: "
LENGTH = FIELD + "[u8; "

# Each way to nest: a name and the text before, around and after the
# repeated part; the README's nesting table lists them.
NESTINGS = [
    ("`Box<dyn Fn() -> …>`", FIELD, "Box<dyn Fn() -> ", "u8", ">", " }"),
    ("braced const argument `W<{{{…}}}>`", FIELD + "W<", "{", "1", "}", "> }"),
    ("blocks `{{{1}}}` in an expression", LENGTH, "{", "1", "}", "] }"),
    ("parenthesised expressions", LENGTH, "(", "1", ")", "] }"),
    ("`(1 + (1 + …))`", LENGTH, "(1 + ", "1", ")", "] }"),
    ("index chain `x[x[…]]`", LENGTH, "x[", "0", "]", "] }"),
    ("nested closures", LENGTH, "|x| ", "0", "", "] }"),
    ("`Option<Option<…>>`", FIELD, "Option<", "u8", ">", " }"),
    ("arrays `[[u8; 1]; 1]`", FIELD, "[", "u8", "; 1]", " }"),
    ("parenthesised types", FIELD, "(", "u8", ")", " }"),
    ("nested qualified paths", FIELD, "<", "S", " as Tr>::A", " }"),
    ("`&'a &'a …`", FIELD, "&'a ", "u8", "", " }"),
    ("`*const *const …`", FIELD, "*const ", "u8", "", " }"),
    ("`fn() -> fn() -> …`", FIELD, "fn() -> ", "u8", "", " }"),
    # No nesting, but a tree as tall as the parser builds: the walks' depth.
    ("chain `x.f.f…` (tree height)", LENGTH + "x", ".f", "", "", "] }"),
]


def expands(varn_expand, path, stack_kib=None):
    """Whether varn-expand expands the file, under a stack limit if given."""
    def limit():
        if stack_kib is not None:
            resource.setrlimit(resource.RLIMIT_STACK, (stack_kib * 1024, stack_kib * 1024))
    proc = subprocess.run([str(varn_expand), str(path)], capture_output=True, text=True,
                          errors="replace", preexec_fn=limit)
    return proc.returncode == 0 and "compile_error" not in proc.stdout[:200]


def smallest(accepts, low, high):
    """The smallest n in [low, high] that `accepts`, which holds from some n on."""
    while low < high:
        mid = (low + high) // 2
        if accepts(mid):
            high = mid
        else:
            low = mid + 1
    return low


def nesting_table(varn_expand, folder):
    trivial = folder / "trivial.rs"
    trivial.write_text("struct S;")
    base = smallest(lambda kib: expands(varn_expand, trivial, kib), 8, 8192)
    rows = [("construct", "deepest that expands", "one more", "stack, KiB")]
    for name, before, open_, middle, close, after in NESTINGS:
        path = folder / "nesting.rs"

        def write(n):
            path.write_text(before + open_ * n + middle + close * n + after)
            return path

        deepest = smallest(lambda n: not expands(varn_expand, write(n)), 1, 100_000) - 1
        proc = subprocess.run([str(varn_expand), str(write(deepest + 1))], capture_output=True, text=True)
        match = re.search(r'compile_error ?! ?\{ ?"([^"]*)', proc.stdout)
        refused = match.group(1)[:18] + "…" if match else f"exit {proc.returncode}"
        stack = smallest(lambda kib: expands(varn_expand, write(deepest), kib), 8, 65536)
        rows.append((name, f"{deepest:,}", refused, f"{stack - base:,}"))
        print(f"  {name}: done", file=sys.stderr)
    print_table(rows)
    print(f"(stack net of the {base} KiB a trivial input needs)")


def print_table(rows):
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for i, row in enumerate(rows):
        print(" | ".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip())
        if i == 0:
            print("-+-".join("-" * w for w in widths))


def run(varn_expand, path):
    """Outcome, seconds and max RSS (MB) of one varn-expand run."""
    proc = subprocess.run(["/usr/bin/time", "-v", str(varn_expand), str(path)],
                          capture_output=True, text=True, errors="replace")
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", proc.stderr).group(1)) / 1024
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", proc.stderr).group(1)
    seconds = 0.0
    for part in wall.split(":"):
        seconds = seconds * 60 + float(part)
    if proc.returncode == 0:
        match = re.match(r'\s*:: ?core :: ?compile_error ?! ?\{ ?"([^"]*)', proc.stdout)
        outcome = "error: " + match.group(1) if match else "expands"
    elif proc.returncode == 3:
        outcome = "panic"
    elif proc.returncode == 2:
        outcome = "rejected: " + proc.stderr.splitlines()[0][:60]
    else:
        outcome = f"exit {proc.returncode}"
    return outcome, seconds, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--varn-expand", default=str(ROOT / "build" / "varn-expand"))
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--keep", help="write the inputs here and keep them")
    parser.add_argument("--nesting", action="store_true", help="the deepest nesting of each construct")
    args = parser.parse_args()
    varn_expand = pathlib.Path(args.varn_expand)
    if not varn_expand.exists():
        sys.exit(f"limits.py: no {varn_expand}; build it first")

    with tempfile.TemporaryDirectory(prefix="varn-limits-") as tmp:
        folder = pathlib.Path(args.keep or tmp)
        folder.mkdir(parents=True, exist_ok=True)
        if args.nesting:
            nesting_table(varn_expand, folder)
            return
        trivial = folder / "trivial.rs"
        trivial.write_text("struct S;")
        _, _, base_rss = run(varn_expand, trivial)

        rows = [("input", "sizes", "outcome", "seconds", "max RSS MB", "RSS growth", "time growth")]
        for index, (name, unit, small, big, make) in enumerate(INPUTS):
            results = []
            for size in (max(1, int(small * args.scale)), max(1, int(big * args.scale))):
                path = folder / f"{index:02d}-{size}.rs"
                path.write_text(make(size))
                results.append((size, *run(varn_expand, path)))
            (s_size, s_out, s_sec, s_rss), (b_size, b_out, b_sec, b_rss) = results
            outcome = s_out if s_out == b_out else f"{s_out} / {b_out}"
            net = (b_rss - base_rss) / max(s_rss - base_rss, 0.1)
            rows.append((name, f"{s_size:,} / {b_size:,} {unit}", outcome[:70],
                         f"{s_sec:.2f} / {b_sec:.2f}", f"{s_rss:.1f} / {b_rss:.1f}",
                         f"x{net:.1f} (sizes x{b_size / s_size:.0f})",
                         f"x{b_sec / max(s_sec, 0.01):.1f}"))
            print(f"  {name}: done", file=sys.stderr)

    print_table(rows)
    print(f"(RSS growth is net of the {base_rss:.1f} MB a trivial input takes)")


if __name__ == "__main__":
    main()
