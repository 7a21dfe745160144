//! The compile-fail snapshots of editions 2015 and 2018 (in the crates
//! `edition-2015` and `edition-2018`) against those of edition 2021 in
//! `tests/ui`: each refusal must say the same in every edition. Only the
//! files are read, so this runs where trybuild does not, on the oldest Rust
//! too.
//!
//! What is compared is each snapshot's first line and the headline of each
//! of its errors, in order: a syntax error's first error is rustc's own,
//! and the derive's message is the one after it. The locations are not
//! compared, since a 2015 fixture is two lines longer. rustc words none of
//! these errors differently by edition.

use std::fs;
use std::path::Path;

/// The edition crates and what their fixtures add to those of edition 2021.
const EDITIONS: &[(&str, &[&str])] = &[
    // Paths in `use` start at the crate root, where only `extern crate`
    // puts a dependency.
    ("edition-2015", &["extern crate varn;", ""]),
    ("edition-2018", &[]),
];

/// The fixtures every edition crate has: one refusal of the derive each.
const REFUSALS: &[&str] = &[
    "two_lifetimes",
    "syntax_error",
    "crate_path_malformed",
    "nesting_too_deep",
    "not_covariant",
    "marker_field_not_varnable",
    "union",
];

fn root() -> &'static Path {
    Path::new(env!("CARGO_MANIFEST_DIR"))
}

fn read(path: &Path) -> String {
    fs::read_to_string(path).unwrap_or_else(|error| panic!("{}: {error}", path.display()))
}

/// The names of the `.rs` fixtures in DIR, sorted.
fn fixtures(dir: &Path) -> Vec<String> {
    let mut names: Vec<String> = fs::read_dir(dir)
        .unwrap_or_else(|error| panic!("{}: {error}", dir.display()))
        .map(|entry| entry.unwrap().path())
        .filter(|path| path.extension().is_some_and(|extension| extension == "rs"))
        .map(|path| path.file_stem().unwrap().to_str().unwrap().to_owned())
        .collect();
    names.sort();
    names
}

/// The headline of each error in a snapshot, which must begin with one: its
/// first line is the first of them.
fn headlines<'a>(path: &Path, snapshot: &'a str) -> Vec<&'a str> {
    assert!(snapshot.starts_with("error"), "{} does not begin with an error", path.display());
    snapshot.lines().filter(|line| line.starts_with("error")).collect()
}

#[test]
fn every_edition_has_every_refusal() {
    let mut expected: Vec<String> = REFUSALS.iter().map(|name| name.to_string()).collect();
    expected.sort();
    for (krate, _) in EDITIONS {
        let dir = root().join(krate).join("tests/ui");
        assert_eq!(fixtures(&dir), expected, "the fixtures in {}", dir.display());
    }
}

#[test]
fn fixtures_are_those_of_edition_2021() {
    for (krate, added) in EDITIONS {
        for name in REFUSALS {
            let original = read(&root().join("tests/ui").join(format!("{name}.rs")));
            let mut expected: Vec<&str> = original.lines().collect();
            let first_use = expected.iter().position(|line| line.starts_with("use ")).unwrap_or(0);
            expected.splice(first_use..first_use, added.iter().copied());
            let path = root().join(krate).join("tests/ui").join(format!("{name}.rs"));
            assert!(
                read(&path).lines().eq(expected),
                "{} is not tests/ui/{name}.rs with {added:?} before its first `use`",
                path.display()
            );
        }
    }
}

#[test]
fn snapshots_say_what_edition_2021_says() {
    let mut differences = String::new();
    for (krate, _) in EDITIONS {
        for name in REFUSALS {
            let path = Path::new(krate).join("tests/ui").join(format!("{name}.stderr"));
            let original_path = Path::new("tests/ui").join(format!("{name}.stderr"));
            let snapshot = read(&root().join(&path));
            let original = read(&root().join(&original_path));
            let errors = headlines(&path, &snapshot);
            let original_errors = headlines(&original_path, &original);
            if errors != original_errors {
                for (path, errors) in [(&path, errors), (&original_path, original_errors)] {
                    differences += &format!("{}:\n    {}\n", path.display(), errors.join("\n    "));
                }
            }
        }
    }
    assert!(differences.is_empty(), "snapshots that differ from edition 2021's:\n{differences}");
}
