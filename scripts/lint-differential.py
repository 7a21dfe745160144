#!/usr/bin/env python3
"""The lint-differential check: `#[derive(Varnable)]` must add no diagnostic
to valid code. A table of valid, covariant types is compiled twice from the
same lines, as written and with the derive taken out, in every edition and
under every lint configuration below, through `cargo clippy`; a diagnostic
that the derive adds (a new one, or one printed more often) fails the check.

    scripts/lint-differential.py [--edition 2015 ...] [--config default ...]
                                 [--rows TEXT] [--verbose]

The rows are in varn-tests/lint-differential/: the files of rows/, and two
modules per entry of field-lints.toml, made from field-lint-rows.rs and,
under the marker, from field-lint-marked-rows.rs. Each file is a module of
the generated crates. A row starts at a `//@ row: NAME` line and runs to the
next one or to the end of the file; what comes before the first row is
shared by the file's rows. Directives:

    //@ editions: 2015 2018   before the first row, the file's editions;
                              in a row, the row's
    //@ not-in: CONFIG ...    in a row: the configurations where the row is
                              invalid code (where it warns without the
                              derive and warnings are errors, say)
    //@ known: LINT ...       in a row: lints that the derive is known to
                              report again there, a limit the row's
                              comment explains: listed, not failed

Rows are chosen per (edition, configuration): a row is left out where its
editions or `not-in` say so, and a row that sets a lint level itself
(`#[allow]`, `#[expect]`, ...) is left out of `forbid`, where that level is
an error or a future-incompatibility warning. A row left out is blanked, so
that every other line keeps its number, and a file left without rows is
left out. Without the derive, `Varnable` is taken out of the derive lists,
and an attribute that held only it, every `#[varn(...)]` attribute and the
lines `use varn::Varnable;` and `extern crate varn;` become spaces: what
stays keeps its line and column, and the two builds' diagnostics compare by
file:line:column.

Per (edition, configuration), the multisets of diagnostics (level, lint or
error code, message, primary span's file:line:column) are compared. Any
error without the derive, or an unfulfilled `#[expect]`, a level overruled
by a `forbid` or an unknown lint there, is a fault of the rows: a fixture
error (status 2). A diagnostic the derive adds fails the check (status 1),
but for a lint its row names as known, which is listed as known; those it
takes away are counted, and listed with --verbose.

Everything is built in one scratch workspace, target/lint-differential, by
one cargo invocation (VARN_JOBS bounds its jobs). The configurations are
crate attributes and a clippy.toml, not flags, so that `varn` and
`varn-derive` are built once for all the crates.
"""

import argparse
import collections
import dataclasses
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tomllib

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "varn-tests" / "lint-differential"
WORK = ROOT / "target" / "lint-differential"

EDITIONS = ["2015", "2018", "2021", "2024"]

# Each configuration is one line of crate attributes.
CONFIGS = {
    "default": "",
    "deny-warnings": "#![deny(warnings)]",
    "deny-list": "#![deny(unused_qualifications, unused_results, unreachable_pub, single_use_lifetimes, "
    "unused_lifetimes, elided_lifetimes_in_paths, missing_docs, missing_debug_implementations, trivial_casts, "
    "let_underscore_drop, deprecated)]",
    "clippy-strict": "#![warn(clippy::all, clippy::pedantic, clippy::nursery, clippy::cargo)]",
    "clippy-restriction": "#![warn(clippy::restriction)]",
    "forbid": "#![forbid(dead_code, unused, warnings, clippy::all, clippy::multiple_bound_locations)]",
}
# Where a row's own lint attributes are invalid code.
NO_LINT_LEVELS = {"forbid"}

VARIANTS = ("with", "without")
OTHER_CRATE = "varn-lintdiff-other"

# Without the derive, these show a fault of the rows, not of the derive.
FIXTURE_FAULTS = {
    "unfulfilled_lint_expectations",
    "forbidden_lint_groups",
    "unknown_lints",
    "renamed_and_removed_lints",
    "clippy::unknown_clippy_lints",
}


class FixtureError(Exception):
    pass


# The rows.


@dataclasses.dataclass
class Row:
    name: str
    first: int  # index of its `//@ row:` line
    end: int  # index past its last line
    editions: set
    not_in: set = dataclasses.field(default_factory=set)
    known: set = dataclasses.field(default_factory=set)
    sets_level: bool = False


@dataclasses.dataclass
class RowFile:
    module: str
    origin: str  # where its text comes from, for messages
    lines: list
    editions: set
    rows: list

    def row_at(self, line_number):
        for row in self.rows:
            if row.first < line_number <= row.end:
                return row
        return None


DIRECTIVE = re.compile(r"^\s*//@\s*([a-z-]+):\s*(.*?)\s*$")
LINT_LEVEL = re.compile(r"#!?\[\s*(allow|expect|warn|deny|forbid)\s*\(")


def parse_rows(module, origin, text, editions=None):
    lines = text.split("\n")
    file_editions = set(editions or EDITIONS)
    rows = []
    for index, line in enumerate(lines):
        match = DIRECTIVE.match(line)
        if not match:
            continue
        key, value = match.groups()
        where = f"{origin}:{index + 1}"
        if key == "row":
            if rows:
                rows[-1].end = index
            rows.append(Row(value, index, len(lines), set(file_editions)))
        elif key == "editions":
            chosen = set(value.split())
            if not chosen or not chosen <= set(EDITIONS):
                raise FixtureError(f"{where}: the editions are {', '.join(EDITIONS)}, not {value!r}")
            if rows:
                rows[-1].editions = chosen & file_editions
            else:
                file_editions = chosen
        elif key == "not-in":
            if not rows:
                raise FixtureError(f"{where}: `not-in` belongs to a row")
            chosen = set(value.split())
            if chosen - set(CONFIGS):
                raise FixtureError(f"{where}: no configuration {', '.join(sorted(chosen - set(CONFIGS)))}")
            rows[-1].not_in = chosen
        elif key == "known":
            if not rows or not value:
                raise FixtureError(f"{where}: `known` belongs to a row, and names lints")
            rows[-1].known = set(value.split())
        else:
            raise FixtureError(f"{where}: no directive {key!r}")
    if not rows:
        raise FixtureError(f"{origin}: no rows")
    for row in rows:
        row.sets_level = any(LINT_LEVEL.search(line) for line in lines[row.first : row.end])
    return RowFile(module, origin, lines, file_editions, rows)


# The templates of field-lints.toml's modules, their modules' prefixes, and
# the configurations their rows are left out of. The marker's rows, the
# costliest to build, are left out of default and deny-warnings:
# clippy-strict warns of every lint that those two report, so that a
# diagnostic the derive adds there shows in clippy-strict too.
FIELD_LINT_TEMPLATES = [
    ("field-lint-rows.rs", "lint_", set()),
    ("field-lint-marked-rows.rs", "lint_marked_", {"default", "deny-warnings"}),
]
HOLE = re.compile(r"\$([A-Z_]+)")


def fill(template, holes, origin):
    """The template with each `$HOLE` replaced by its value (values are
    not searched for holes again: a type may hold `$crate`)."""

    def value(match):
        if match.group(1) not in holes:
            raise FixtureError(f"{origin}: the template has a hole ${match.group(1)} the table cannot fill")
        return holes[match.group(1)]

    return HOLE.sub(value, template)


def field_lint_files():
    """The modules made from field-lints.toml and its templates."""
    table = tomllib.loads((FIXTURES / "field-lints.toml").read_text())
    files = []
    for name, prefix, not_in in FIELD_LINT_TEMPLATES:
        template = (FIXTURES / name).read_text()
        for entry in table["lint"]:
            holes = {
                "ON": f"#![warn({entry['lint']})]" if entry.get("on") else "",
                "ITEMS": entry.get("items", ""),
                "NOT_IN": " ".join(entry.get("not-in", ["deny-warnings", "forbid"])),
                "LINT": entry["lint"],
                "TYPE": entry["type"],
                "MARKED_TYPE": entry.get("marked-type", entry["type"]),
                "MARKER_KNOWN": f"//@ known: {entry['lint']}" if entry.get("marker-known") else "",
            }
            if "generic" in entry:
                holes["GENERIC"] = entry["generic"]
            origin = f"field-lints.toml [{entry['module']}] in {name}"
            text = fill(template, holes, origin)
            row_file = parse_rows(prefix + entry["module"], origin, text, entry.get("editions"))
            for row in row_file.rows:
                row.not_in |= not_in
            files.append(row_file)
    return files


def load_files():
    files = [
        parse_rows(path.stem, str(path.relative_to(ROOT)), path.read_text())
        for path in sorted((FIXTURES / "rows").glob("*.rs"))
    ]
    files += field_lint_files()
    modules = [row_file.module for row_file in files]
    if len(set(modules)) != len(modules):
        raise FixtureError("two row files make the same module")
    return files


def selected(row, edition, config):
    return (
        edition in row.editions
        and config not in row.not_in
        and not (config in NO_LINT_LEVELS and row.sets_level)
    )


def rendered(row_file, edition, config, pattern=None):
    """The file's text in (edition, configuration), the rows left out
    blanked; None when no row is left."""
    if edition not in row_file.editions:
        return None
    lines = list(row_file.lines)
    kept = 0
    for row in row_file.rows:
        if selected(row, edition, config) and (pattern is None or pattern in row.name):
            kept += 1
        else:
            lines[row.first : row.end] = [""] * (row.end - row.first)
    return "\n".join(lines) if kept else None


# The same lines without the derive.

DERIVE_ATTR = re.compile(r"#\[derive\(([^()]*)\)\]")
VARN_ATTR = re.compile(r"#\[varn\(")
OWN_NAMES = {"Varnable", "varn::Varnable", "::varn::Varnable"}
OWN_LINES = re.compile(r"^\s*(use\s+varn::Varnable|extern\s+crate\s+varn)\s*;\s*$")


def blank(line, start, end):
    return line[:start] + " " * (end - start) + line[end:]


def without_derive_list(line, match):
    entries = match.group(1)
    pieces = entries.split(",")
    names = [piece.strip() for piece in pieces]
    if not OWN_NAMES & set(names):
        return line
    if all(name in OWN_NAMES or not name for name in names):
        return blank(line, match.start(), match.end())
    # An entry goes with the comma after it or, the last one, before it.
    starts = [sum(len(p) + 1 for p in pieces[:i]) for i in range(len(pieces))]
    for i in reversed(range(len(pieces))):
        if names[i] in OWN_NAMES:
            start, end = starts[i], starts[i] + len(pieces[i])
            if i + 1 < len(pieces):
                end += 1
            else:
                start -= 1
            line = blank(line, match.start(1) + start, match.start(1) + end)
    return line


def without_derive(text, origin):
    """The text with the derive taken out, every other token where it was."""
    out = []
    for number, line in enumerate(text.split("\n"), 1):
        if OWN_LINES.match(line):
            out.append(" " * len(line))
            continue
        for match in reversed(list(DERIVE_ATTR.finditer(line))):
            line = without_derive_list(line, match)
        while match := VARN_ATTR.search(line):
            depth, end = 0, None
            for i in range(match.start() + 1, len(line)):
                depth += {"[": 1, "]": -1}.get(line[i], 0)
                if depth == 0:
                    end = i + 1
                    break
            if end is None:
                raise FixtureError(f"{origin}:{number}: a #[varn(...)] attribute must close on its line")
            line = blank(line, match.start(), end)
        if re.search(r"\bVarnable\b", line.split("//", 1)[0]):
            raise FixtureError(f"{origin}:{number}: the derive is named where the check cannot take it out")
        out.append(line)
    return "\n".join(out)


# The scratch workspace.


@dataclasses.dataclass
class Pair:
    """One (edition, configuration): its two crates and the files they hold."""

    edition: str
    config: str
    modules: dict  # module -> RowFile

    def directory(self, variant):
        return f"e{self.edition}-{self.config}-{variant}"

    def package(self, variant):
        return f"lintdiff-{self.directory(variant)}"

    def crate(self, variant):
        return self.package(variant).replace("-", "_")


def write_if_changed(path, text):
    """Unchanged files keep their times, so that cargo replays what it
    printed for them instead of building them again."""
    if path.exists() and path.read_text() == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def package_toml(name, edition, dependencies):
    lines = [
        "[package]",
        f'name = "{name}"',
        'version = "0.0.0"',
        f'edition = "{edition}"',
        "publish = false",
        'description = "Rows of the lint-differential check"',
        'license = "MIT OR Apache-2.0"',
        "",
        "[dependencies]",
    ]
    lines += [f'{dep} = {{ path = "{path}" }}' for dep, path in dependencies]
    return "\n".join(lines) + "\n"


def crate_sources(pair, variant, texts):
    """{module: text} of one crate, `lib` its root."""
    root = [
        "//! Rows of the lint-differential check.",
        CONFIGS[pair.config],
        # The derive's paths start with `::varn`, which in 2015 names an
        # item of the crate root.
        "extern crate varn;" if pair.edition == "2015" else "",
    ]
    root += [f"pub mod {module};" for module in texts]
    sources = {"lib": "\n".join(root) + "\n", **texts}
    if variant == "without":
        stripped = {module: without_derive(text, f"{module}.rs") for module, text in sources.items()}
        for module, text in stripped.items():
            widths = [len(line) for line in text.split("\n")]
            assert widths == [len(line) for line in sources[module].split("\n")], module
        sources = stripped
    return sources


def write_workspace(files, pattern):
    """Writes every pair's crates; returns the pairs."""
    crates = WORK / "crates"
    write_if_changed(WORK / "Cargo.toml", '[workspace]\nresolver = "2"\nmembers = ["crates/*"]\n')
    write_if_changed(WORK / "clippy.toml", (FIXTURES / "clippy.toml").read_text())
    if not (WORK / "Cargo.lock").exists():
        # The repository's versions, so that no registry need be asked.
        shutil.copyfile(ROOT / "Cargo.lock", WORK / "Cargo.lock")
    write_if_changed(crates / "other" / "Cargo.toml", package_toml(OTHER_CRATE, "2021", []))
    write_if_changed(crates / "other" / "src" / "lib.rs", (FIXTURES / "other_crate.rs").read_text())
    varn = os.path.relpath(ROOT / "varn", crates / "any")
    pairs = []
    for edition in EDITIONS:
        for config in CONFIGS:
            texts = {}
            for row_file in files:
                text = rendered(row_file, edition, config, pattern)
                if text is not None:
                    texts[row_file.module] = text
            pair = Pair(edition, config, {f.module: f for f in files if f.module in texts})
            pairs.append(pair)
            for variant in VARIANTS:
                package = crates / pair.directory(variant)
                deps = [(OTHER_CRATE, "../other")] + ([("varn", varn)] if variant == "with" else [])
                write_if_changed(package / "Cargo.toml", package_toml(pair.package(variant), edition, deps))
                sources = crate_sources(pair, variant, texts)
                for module, text in sources.items():
                    write_if_changed(package / "src" / f"{module}.rs", text)
                for stale in (package / "src").glob("*.rs"):
                    if stale.stem not in sources:
                        stale.unlink()
    known = {"other"} | {pair.directory(variant) for pair in pairs for variant in VARIANTS}
    for stale in crates.iterdir():
        if stale.name not in known:
            shutil.rmtree(stale)
    return pairs


def run_cargo(packages):
    command = ["cargo", "clippy", "--keep-going", "--message-format=json", "--target-dir", str(WORK / "target")]
    if os.environ.get("VARN_JOBS"):
        command += ["-j", os.environ["VARN_JOBS"]]
    for package in packages:
        command += ["-p", package]
    env = dict(os.environ)
    # The configurations are in the sources: flags from outside would
    # change them, and rebuild the dependencies.
    for name in ("RUSTFLAGS", "CARGO_ENCODED_RUSTFLAGS", "CARGO_BUILD_RUSTFLAGS", "CARGO_TARGET_DIR"):
        env.pop(name, None)
    return subprocess.run(command, cwd=WORK, env=env, capture_output=True, text=True)


# The diagnostics.

# rustc's closing counts, which differ whenever anything does.
SUMMARY = re.compile(r"^(aborting due to|\d+ warnings? emitted|For more information)")


@dataclasses.dataclass(frozen=True)
class Key:
    level: str
    code: str
    message: str
    file: str
    line: int
    column: int

    def __str__(self):
        where = f"{self.file}:{self.line}:{self.column}" if self.file else "(no span)"
        code = f"[{self.code}]" if self.code else ""
        return f"{where}: {self.level}{code}: {self.message}"


def primary_span(diagnostic):
    spans = diagnostic["spans"]
    return next((span for span in spans if span["is_primary"]), spans[0] if spans else None)


def key_of(diagnostic, pair, variant):
    code = (diagnostic.get("code") or {}).get("code") or ""
    message = diagnostic["message"].replace(pair.crate(variant), "CRATE")
    span = primary_span(diagnostic)
    if span is None:
        return Key(diagnostic["level"], code, message, "", 0, 0)
    file = span["file_name"].removeprefix(f"crates/{pair.directory(variant)}/")
    return Key(diagnostic["level"], code, message, file, span["line_start"], span["column_start"])


def row_of(diagnostic, pair, variant):
    """The row of a diagnostic, its primary span followed out of macro
    expansions into the crate's own files: its name, and the row (None
    outside the rows)."""
    span = primary_span(diagnostic)
    prefix = f"crates/{pair.directory(variant)}/src/"
    while span is not None and not span["file_name"].startswith(prefix):
        span = (span.get("expansion") or {}).get("span")
    if span is None:
        return "(outside the rows)", None
    module = span["file_name"].removeprefix(prefix).removesuffix(".rs")
    if module not in pair.modules:
        return "(the crate root)", None
    row_file = pair.modules[module]
    row = row_file.row_at(span["line_start"])
    name = row.name if row else "(the file's shared items)"
    return f"{row_file.origin}: {name}", row


def read_messages(stdout, crates):
    """{crate: [diagnostic]}, the crates that built, and the errors of the
    other crates (the derive's own build, say)."""
    diagnostics = collections.defaultdict(list)
    built = set()
    foreign = []
    for line in stdout.splitlines():
        if not line.startswith("{"):
            continue
        message = json.loads(line)
        target = (message.get("target") or {}).get("name")
        if message.get("reason") == "compiler-artifact" and target in crates:
            built.add(target)
        if message.get("reason") != "compiler-message":
            continue
        diagnostic = message["message"]
        if diagnostic["level"] not in ("error", "warning", "error: internal compiler error"):
            continue
        if not diagnostic["spans"] and not diagnostic.get("code") and SUMMARY.match(diagnostic["message"]):
            continue
        if target in crates:
            diagnostics[target].append(diagnostic)
        elif diagnostic["level"] != "warning":
            foreign.append(diagnostic)
    return diagnostics, built, foreign


def compare(pair, diagnostics, built, args, by_row, known_by_row):
    """Prints what the pair shows; returns (extra count, fewer count,
    whether the rows are at fault); the extra diagnostics their rows know
    are counted in known_by_row alone."""
    label = f"edition {pair.edition}, {pair.config}"
    counts, samples = {}, {}
    faulty = False
    for variant in VARIANTS:
        counts[variant] = collections.Counter()
        for diagnostic in diagnostics[pair.crate(variant)]:
            key = key_of(diagnostic, pair, variant)
            counts[variant][key] += 1
            samples.setdefault((variant, key), diagnostic)
        if pair.crate(variant) not in built and not any(key.level != "warning" for key in counts[variant]):
            print(f"\n== {label}: {pair.directory(variant)} was not compiled")
            faulty = True

    faults = [key for key in counts["without"] if key.level != "warning" or key.code in FIXTURE_FAULTS]
    if faults:
        faulty = True
        print(f"\n== {label}: fixture error: without the derive, the rows are not valid code")
        for key in sorted(faults, key=lambda k: (k.file, k.line, k.column)):
            print(f"  {key}\n      row: {row_of(samples[('without', key)], pair, 'without')[0]}")

    extra = counts["with"] - counts["without"]
    fewer = counts["without"] - counts["with"]
    for key in list(extra):
        name, row = row_of(samples[("with", key)], pair, "with")
        if row is not None and key.code in row.known:
            known_by_row[name] += extra.pop(key)
    if extra:
        print(f"\n== {label} ({WORK.relative_to(ROOT)}/crates/{pair.directory('with')}): {extra.total()} extra")
        for key in sorted(extra, key=lambda k: (k.file, k.line, k.column, k.code)):
            sample = samples[("with", key)]
            row = row_of(sample, pair, "with")[0]
            by_row[row].add((pair.edition, pair.config))
            printed, before = counts["with"][key], counts["without"][key]
            if before:
                times = f" (printed {printed} times, {before} without the derive)"
            else:
                times = f" (printed {printed} times)" if printed > 1 else ""
            print(f"  {key}{times}\n      row: {row}")
            if args.verbose:
                print("      " + (sample.get("rendered") or "").rstrip().replace("\n", "\n      "))
    if fewer and args.verbose:
        print(f"\n== {label}: note: {fewer.total()} diagnostics fewer with the derive")
        for key in sorted(fewer, key=lambda k: (k.file, k.line, k.column)):
            print(f"  {key}")
    return extra.total(), fewer.total(), faulty


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--edition", action="append", choices=EDITIONS, help="only this edition (repeatable)")
    parser.add_argument("--config", action="append", choices=list(CONFIGS), help="only this configuration (repeatable)")
    parser.add_argument("--rows", metavar="TEXT", help="only the rows whose name holds TEXT")
    parser.add_argument("--verbose", action="store_true", help="each extra as rustc renders it, and what is fewer")
    args = parser.parse_args()
    editions = args.edition or EDITIONS
    configs = args.config or list(CONFIGS)

    try:
        pairs = write_workspace(load_files(), args.rows)
    except FixtureError as error:
        print(f"lint-differential: fixture error: {error}", file=sys.stderr)
        return 2
    pairs = [pair for pair in pairs if pair.edition in editions and pair.config in configs]
    packages = [pair.package(variant) for pair in pairs for variant in VARIANTS]
    print(f"lint-differential: {len(pairs)} (edition, configuration) pairs, {len(packages)} crates in {WORK}")
    result = run_cargo(packages)
    crates = {pair.crate(variant) for pair in pairs for variant in VARIANTS}
    diagnostics, built, foreign = read_messages(result.stdout, crates)

    faulty = False
    if foreign:
        print("\nlint-differential: what the rows depend on does not build:")
        for diagnostic in foreign:
            print(diagnostic.get("rendered") or diagnostic["message"])
        faulty = True
    extra, fewer = {}, {}
    by_row = collections.defaultdict(set)
    known_by_row = collections.Counter()
    for pair in pairs:
        extra[(pair.edition, pair.config)], fewer[(pair.edition, pair.config)], fault = compare(
            pair, diagnostics, built, args, by_row, known_by_row
        )
        faulty = faulty or fault
    if result.returncode != 0 and not faulty and not any(extra.values()):
        # cargo failed, and no diagnostic says why.
        print(result.stderr[-4000:])
        faulty = True

    print("\nlint-differential: extra diagnostics with the derive")
    width = max(len(config) for config in configs)
    print("  " + " " * width + "".join(f"{edition:>7}" for edition in editions))
    for config in configs:
        print("  " + config.ljust(width) + "".join(f"{extra[(edition, config)]:>7}" for edition in editions))
    if by_row:
        print(f"\nlint-differential: the {len(by_row)} rows with extra diagnostics, and in how many of the pairs")
        for row in sorted(by_row):
            print(f"  {row}: {len(by_row[row])} of {len(pairs)}")
    if known_by_row:
        print(f"\nlint-differential: known, and not failed: {known_by_row.total()} extra diagnostics in these rows")
        for row in sorted(known_by_row):
            print(f"  {row}: {known_by_row[row]}")
    failing = sum(1 for count in extra.values() if count)
    print(
        f"\nlint-differential: {sum(extra.values())} extra diagnostics in {failing} of {len(pairs)} "
        f"(edition, configuration) pairs; {sum(fewer.values())} fewer, which is no failure"
        + ("; and FIXTURE ERRORS, above" if faulty else "")
    )
    if faulty:
        return 2
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
