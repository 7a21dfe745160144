#!/usr/bin/env python3
"""Tests of what the lint-differential check does to its rows before rustc
sees them: the derive taken out with every other token left where it was,
and the rows chosen per edition and configuration."""

import importlib.util
import pathlib
import sys
import unittest

# No __pycache__ beside the scripts.
sys.dont_write_bytecode = True
spec = importlib.util.spec_from_file_location(
    "lint_differential", pathlib.Path(__file__).resolve().parent / "lint-differential.py"
)
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


class WithoutDerive(unittest.TestCase):
    CASES = [
        ("#[derive(Varnable, Debug, Clone)]", "#[derive(          Debug, Clone)]"),
        ("#[derive(Debug, Varnable, Clone)]", "#[derive(Debug,           Clone)]"),
        ("#[derive(Debug, Clone, varn::Varnable)]", "#[derive(Debug, Clone                )]"),
        ("#[derive(::varn::Varnable,Debug,)]", "#[derive(                 Debug,)]"),
        ("    #[derive(Varnable)] pub struct S;", "                        pub struct S;"),
        ("#[derive(Varnable, Varnable)]", " " * 29),
        ("#[derive(Debug)] #[derive(Varnable, Clone)]", "#[derive(Debug)] #[derive(          Clone)]"),
        ("#[varn(prove_covariance_manually)]", " " * 34),
        ("#[varn(crate = ::v)] #[repr(C)]", " " * 21 + "#[repr(C)]"),
        ("use varn::Varnable;", " " * 19),
        ("extern crate varn;", " " * 18),
        ("#[derive(Debug)]", "#[derive(Debug)]"),
        ("/// Varnable, in words.", "/// Varnable, in words."),
        ("use varn::Varnable as _;", None),
        ("pub struct S<T: Varnable<'static>>(T);", None),
        ("#[varn(prove_covariance_manually", None),
    ]

    def test_cases(self):
        for line, expected in self.CASES:
            with self.subTest(line=line):
                if expected is None:
                    with self.assertRaises(check.FixtureError):
                        check.without_derive(line, "case.rs")
                else:
                    self.assertEqual(check.without_derive(line, "case.rs"), expected)


ROWS = """\
//! Shared.
use varn::Varnable;
//@ row: everywhere
#[derive(Varnable)]
pub struct A;
//@ row: older editions
//@ editions: 2015 2018
pub struct B;
//@ row: warns
//@ not-in: deny-warnings
pub struct C;
//@ row: sets a level
#[allow(unused_parens)]
pub struct D;
"""


class Holes(unittest.TestCase):
    HOLES = {"TYPE": "Vec<&'a T>", "MARKED_TYPE": "$crate::Name<'a>", "ON": ""}
    CASES = [
        ("f: $TYPE,", "f: Vec<&'a T>,"),
        # A hole whose name holds another's is its own.
        ("f: $MARKED_TYPE, g: $TYPE", "f: $crate::Name<'a>, g: Vec<&'a T>"),
        ("$ON\nuse x;", "\nuse x;"),
        # What a value holds is not filled again, and `$crate` is no hole.
        ("f: $crate::X<$TYPE>", "f: $crate::X<Vec<&'a T>>"),
        ("f: $GENERIC,", None),
    ]

    def test_cases(self):
        for template, expected in self.CASES:
            with self.subTest(template=template):
                if expected is None:
                    with self.assertRaises(check.FixtureError):
                        check.fill(template, self.HOLES, "t.rs")
                else:
                    self.assertEqual(check.fill(template, self.HOLES, "t.rs"), expected)


class Selection(unittest.TestCase):
    def kept(self, edition, config, pattern=None, text=ROWS):
        rendered = check.rendered(check.parse_rows("m", "m.rs", text), edition, config, pattern)
        if rendered is None:
            return None
        lines = rendered.split("\n")
        self.assertEqual(len(lines), len(text.split("\n")))
        return [line for line in lines if line.startswith("pub struct")]

    def test_rows_per_edition_and_configuration(self):
        cases = [
            ("2015", "default", None, ["A", "B", "C", "D"]),
            ("2021", "default", None, ["A", "C", "D"]),
            ("2021", "deny-warnings", None, ["A", "D"]),
            ("2018", "forbid", None, ["A", "B", "C"]),
            ("2024", "forbid", "level", None),
            ("2024", "default", "level", ["D"]),
        ]
        for edition, config, pattern, expected in cases:
            with self.subTest(edition=edition, config=config, pattern=pattern):
                kept = self.kept(edition, config, pattern)
                self.assertEqual(kept, expected and [f"pub struct {name};" for name in expected])

    def test_file_editions(self):
        # A row's editions narrow the file's.
        text = "//! Shared.\n//@ editions: 2015 2018\n//@ row: r\n//@ editions: 2018 2021\npub struct A;\n"
        for edition, expected in [("2015", None), ("2018", ["pub struct A;"]), ("2021", None)]:
            with self.subTest(edition=edition):
                self.assertEqual(self.kept(edition, "default", text=text), expected)

    def test_directive_faults(self):
        for text in [
            "//@ row: r\n//@ not-in: deny-everything\n",
            "//@ not-in: forbid\n//@ row: r\n",
            "//@ row: r\n//@ editions: 2027\n",
            "//@ row: r\n//@ only: forbid\n",
            "//@ known: bare_trait_objects\n//@ row: r\n",
            "//@ row: r\n//@ known:\n",
            "//! No rows.\n",
        ]:
            with self.subTest(text=text):
                with self.assertRaises(check.FixtureError):
                    check.parse_rows("m", "m.rs", text)

    def test_known_lints_belong_to_their_row(self):
        text = "//@ row: r\n//@ known: a clippy::b\npub struct A;\n//@ row: s\npub struct B;\n"
        rows = check.parse_rows("m", "m.rs", text).rows
        self.assertEqual([row.known for row in rows], [{"a", "clippy::b"}, set()])

    def test_the_repository_rows_load(self):
        files = check.load_files()
        self.assertTrue(all(row_file.rows for row_file in files))


if __name__ == "__main__":
    unittest.main()
