#!/usr/bin/env python3
"""Chooses the compact corpus the tests run on by default from a full corpus
folder (NNNNNN.rs files and index.tsv): a few files of every shape and syntax
family the full corpus has, then files spread over its sources, kinds and
lifetime counts up to the size asked for. The same input gives the same
sample. Writes the chosen files under their own names, their index rows and a
README with the coverage of each family.
    scripts/sample-corpus.py [--size N] [SOURCE_DIR] [OUT_DIR]
"""
import argparse
import hashlib
import re
import shutil
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PER_FAMILY = 4
# Large definitions make the sample heavy and slow to fuzz: a few large ones
# come in as a family of their own, the rest of the sample stays below this.
SMALL_BYTES = 3000


def strip_comments_and_literals(text):
    """The code of a definition: comments and the contents of string and
    character literals removed, so that what they mention is not taken for
    syntax."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            depth, i = 1, i + 2
            while i < n and depth:
                if text.startswith("/*", i):
                    depth, i = depth + 1, i + 2
                elif text.startswith("*/", i):
                    depth, i = depth - 1, i + 2
                else:
                    i += 1
            out.append(" ")
        elif (m := re.match(r'(?:b|c)?r(#*)"', text[i:])) and (i == 0 or not text[i - 1].isalnum()):
            end = text.find('"' + m.group(1), i + m.end())
            i = n if end < 0 else end + 1 + len(m.group(1))
            out.append('""')
        elif c == '"':
            i += 1
            while i < n and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
            i += 1
            out.append('""')
        elif c == "'" and (m := re.match(r"'(\\.[^']*|[^\\'])'", text[i:])):
            i += m.end()
            out.append("' '")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_attributes(code):
    """The code without its attributes, whose arguments look like
    expressions and assignments."""
    out, i = [], 0
    while (start := code.find("#[", i)) >= 0:
        out.append(code[i:start])
        depth, i = 1, start + 2
        while i < len(code) and depth:
            depth += {"[": 1, "]": -1}.get(code[i], 0)
            i += 1
    out.append(code[i:])
    return "".join(out)


def generics_of(code):
    """The text between the angle brackets right after the item's name."""
    m = re.search(r"\b(?:struct|enum|union)\s+(?:r#)?\w+\s*<", code)
    if not m:
        return ""
    depth, i = 1, m.end()
    while i < len(code) and depth:
        depth += {"<": 1, ">": -1}.get(code[i], 0)
        i += 1
    return code[m.end():i - 1]


def split_at_keyword(code):
    """What comes before the item's keyword (its outer attributes and
    visibility), and the item from its keyword on."""
    m = re.search(r"\b(?:struct|enum|union)\b", code)
    return (code[: m.start()], code[m.start():]) if m else ("", code)


def families(row, text):
    """Every family the definition belongs to."""
    code = strip_comments_and_literals(text)
    before, body = split_at_keyword(code)
    generics = generics_of(code)
    # The fields or variants (and where clause), attributes left out.
    opening = [at for at in (body.find("{"), body.find("(")) if at >= 0]
    inside = strip_attributes(body[min(opening):]) if opening else ""
    kind = row["kind"]
    lifetimes = int(row["n_lifetime_params"])
    types = int(row["n_type_params"])
    found = {
        f"{kind}": True,
        f"{kind}, lifetimes: {min(lifetimes, 3)}{'+' if lifetimes >= 3 else ''}": True,
        f"type parameters: {min(types, 2)}{'+' if types >= 2 else ''}": True,
        "const parameter": int(row["n_const_params"]) > 0,
        "where clause": row["has_where"] == "1",
        "for<'a> binder": bool(re.search(r"\bfor\s*<", code)),
        "written inside a macro body": row["in_macro"] == "1",
        "no fields": kind != "enum" and int(row["n_fields_total"]) == 0,
        "20 fields or more": int(row["n_fields_total"]) >= 20,
        "empty enum": kind == "enum" and int(row["n_variants"]) == 0,
        "30 variants or more": int(row["n_variants"]) >= 30,
        "unit struct": kind == "struct" and bool(re.search(r"\bstruct\s+(?:r#)?\w+\s*;", code)),
        "tuple struct": kind == "struct" and bool(re.search(r"\bstruct\s+(?:r#)?\w+\s*(<.*?>)?\s*\(", code, re.S)),
        "tuple variant": kind == "enum" and bool(re.search(r"[{,]\s*(#\[[^]]*\]\s*)*\w+\s*\(", body)),
        "struct variant": kind == "enum" and bool(re.search(r"[{,]\s*(#\[[^]]*\]\s*)*\w+\s*\{", body)),
        "discriminant": kind == "enum" and bool(re.search(r"\w\s*=\s*[^=>]", inside)),
        "discriminant expression": kind == "enum"
        and bool(re.search(r"\w\s*=\s*(-|\(|[\w:]+\s*(<<|\||\+|\*|as\b)|\w+::)", inside)),
        "array length": bool(re.search(r"\[[^][;]+;[^][]+\]", body)),
        "array length expression": bool(re.search(r"\[[^][;]+;[^][]*([-+*/()<>{}]|::|\bas\b)[^][]*\]", body)),
        "macro in a type": bool(re.search(r"(?<![#\w])(?:\w+::)*\w+!\s*[\(\[\{]", body)),
        "doc comment": bool(re.search(r"^\s*(///|//!|/\*\*)", text, re.M)),
        "#[doc] attribute": "#[doc" in code,
        "outer attribute": bool(re.search(r"#\[(?!doc\b)", before)),
        "attribute on a field or variant": bool(re.search(r"[{(,]\s*#\[", body)),
        "#[cfg] or #[cfg_attr]": bool(re.search(r"#\[cfg(_attr)?\b", code)),
        "#[repr]": "#[repr" in code,
        "raw identifier": "r#" in code,
        "restricted visibility": bool(re.search(r"\bpub\s*\(\s*(crate|super|self|in\b)", code)),
        "fn pointer": bool(re.search(r"\bfn\s*\(", body)),
        "extern or unsafe fn pointer": bool(re.search(r"\b(extern|unsafe)\b[^;{}]*\bfn\s*\(", body)),
        "dyn trait object": bool(re.search(r"\bdyn\b", body)),
        "trait object with a lifetime bound": bool(re.search(r"\+\s*'\w+", body)),
        "?Sized": "?Sized" in code,
        "default type parameter": bool(re.search(r"\b[A-Z]\w*\s*(:[^,=]*)?=", generics)),
        "lifetime bound": bool(re.search(r"'\w+\s*:", generics)),
        "bounded type parameter": bool(re.search(r"\b[A-Z]\w*\s*:", generics)),
        "&'a mut": bool(re.search(r"&\s*'\w+\s+mut\b", body)),
        "&mut without lifetime": bool(re.search(r"&\s*mut\b", body)),
        "raw pointer": bool(re.search(r"\*\s*(const|mut)\b", body)),
        "qualified path <T as Trait>": bool(re.search(r"<[^<>]*\bas\b[^<>]*>\s*::", body)),
        "associated type binding": bool(re.search(r"[A-Za-z_]\w*\s*<[^<>;]*\b\w+\s*=[^=>]", inside)),
        "PhantomData": "PhantomData" in code,
        "Cell, RefCell or UnsafeCell": bool(re.search(r"\b(Unsafe|Ref)?Cell\s*<", body)),
        "'static": "'static" in code,
        "'_": "'_" in body,
        "Self in a field": bool(re.search(r"\bSelf\b", body)),
        "absolute path ::": bool(re.search(r"(^|[^\w:>])::\w", body)),
        "$crate or macro variable": "$" in code,
        "tuple type": bool(re.search(r"[:<,]\s*\([^()]*,[^()]*\)", body)),
        "unit type ()": "()" in body,
        "never type": bool(re.search(r"->\s*!", body)),
        "const block in generic arguments": bool(re.search(r"<[^<>]*\{", body)),
        "literal with a suffix": bool(re.search(r"\b\d[\d_]*(u|i)(8|16|32|64|128|size)\b", code)),
        "hex, octal or binary literal": bool(re.search(r"\b0[xob][0-9a-fA-F_]+", code)),
        "string literal in code": '""' in code,
        "block comment": bool(re.search(r"/\*(?!\*)", text)),
        "non-ASCII character": any(ord(ch) > 127 for ch in text),
        "nested generics >>": ">>" in body,
        f"source {row['source'].split('/')[0]}": True,
    }
    return {name for name, present in found.items() if present}


def order_key(item_id):
    return hashlib.sha256(item_id.encode()).hexdigest()


def read_corpus(source):
    lines = (source / "index.tsv").read_text().splitlines()
    header = lines[0].split("\t")
    entries = []
    for line in lines[1:]:
        row = dict(zip(header, line.split("\t")))
        path = source / f"{row['id']}.rs"
        entries.append({"row": row, "line": line, "size": path.stat().st_size,
                        "families": families(row, path.read_text(encoding="utf-8"))})
    return lines[0], entries


def choose(entries, size):
    by_key = sorted(entries, key=lambda e: order_key(e["row"]["id"]))
    chosen, chosen_ids = [], set()

    def take(entry):
        chosen.append(entry)
        chosen_ids.add(entry["row"]["id"])

    # The largest definitions, so that the sample keeps the far end of sizes.
    for entry in sorted(entries, key=lambda e: (-e["size"], e["row"]["id"]))[:2]:
        take(entry)
    all_families = sorted({f for e in entries for f in e["families"]})
    for family in all_families:
        have = sum(1 for e in chosen if family in e["families"])
        for entry in by_key:
            if have >= PER_FAMILY:
                break
            if family in entry["families"] and entry["row"]["id"] not in chosen_ids \
                    and entry["size"] <= SMALL_BYTES:
                take(entry)
                have += 1
    # The rest spread over source, kind and lifetime count, in turn.
    def stratum(e):
        r = e["row"]
        return (r["source"].split("/")[0], r["kind"], min(int(r["n_lifetime_params"]), 2))
    queues = {}
    for entry in by_key:
        if entry["row"]["id"] not in chosen_ids and entry["size"] <= SMALL_BYTES:
            queues.setdefault(stratum(entry), []).append(entry)
    while len(chosen) < size and any(queues.values()):
        for key in sorted(queues):
            if queues[key] and len(chosen) < size:
                take(queues[key].pop(0))
    return sorted(chosen, key=lambda e: e["row"]["id"]), all_families


def write_sample(source, out, header, chosen, entries, all_families):
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for entry in chosen:
        shutil.copyfile(source / f"{entry['row']['id']}.rs", out / f"{entry['row']['id']}.rs")
    (out / "index.tsv").write_text("\n".join([header] + [e["line"] for e in chosen]) + "\n")
    table = []
    for family in all_families:
        full = sum(1 for e in entries if family in e["families"])
        sample = sum(1 for e in chosen if family in e["families"])
        table.append(f"| {family} | {full:,} | {sample:,} |")
    total_bytes = sum(e["size"] for e in chosen)
    (out / "README.md").write_text(f"""# A sample of real-world type definitions

{len(chosen):,} of the {len(entries):,} definitions of the full corpus of real
`struct`, `enum` and `union` definitions, each file unchanged and under its
name there ({total_bytes:,} bytes in all). `index.tsv` holds their rows of the
full corpus's index: id, source file and line (all MIT / Apache-2.0 licensed
code), kind, and counts of lifetime, type and const parameters, where clause,
`for<` binder, fields, variants, and whether the item was written inside a
macro body.

The unit tests and the corpus scripts run on this folder unless `VARN_CORPUS`
names another one (`.ci/run` points it at the full corpus when the checkout
has it beside it).

Chosen by `scripts/sample-corpus.py` (the same corpus gives the same sample):
the two largest definitions; then, for every family below, up to
{PER_FAMILY} definitions of it under {SMALL_BYTES:,} bytes; then definitions spread in
turn over source, kind and lifetime count. The families are read from the
index and from each file's code (comments and literals left out).

| family | full corpus | sample |
| --- | ---: | ---: |
""" + "\n".join(table) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--size", type=int, default=300)
    parser.add_argument("source", nargs="?", default=str(ROOT.parent / "shared" / "corpus"))
    parser.add_argument("out", nargs="?", default=str(ROOT / "corpus"))
    args = parser.parse_args()
    source, out = Path(args.source), Path(args.out)
    header, entries = read_corpus(source)
    chosen, all_families = choose(entries, args.size)
    write_sample(source, out, header, chosen, entries, all_families)
    print(f"{len(chosen)} definitions written to {out}")


if __name__ == "__main__":
    main()
