//! The varn crate's guide to errors quotes rustc: each quote must be what
//! rustc prints for the example before it, as the compile-fail tests in
//! `tests/ui` pin it. An example is the start of one of those tests (which
//! end with `fn main() {}`); a quote without an example names the test
//! whose output begins with its first line. A quote's first line is the
//! first line rustc prints, and its other lines come in rustc's order, with
//! the file name of `-->` lines left out of the comparison.

use std::fs;
use std::path::{Path, PathBuf};

struct Block {
    info: String,
    lines: Vec<String>,
}

/// The fenced blocks of the crate documentation's "Errors" section.
fn guide_blocks() -> Vec<Block> {
    let lib = Path::new(env!("CARGO_MANIFEST_DIR")).join("../varn/src/lib.rs");
    let source = fs::read_to_string(lib).expect("varn/src/lib.rs");
    let docs: Vec<&str> = source
        .lines()
        .filter_map(|line| line.strip_prefix("//!"))
        .map(|line| line.strip_prefix(' ').unwrap_or(line))
        .skip_while(|line| *line != "# Errors")
        .skip(1)
        .take_while(|line| !line.starts_with("# "))
        .collect();
    let mut blocks = Vec::new();
    let mut open: Option<Block> = None;
    for line in docs {
        match (&mut open, line.strip_prefix("```")) {
            (None, Some(info)) => open = Some(Block { info: info.to_string(), lines: Vec::new() }),
            (Some(_), Some(_)) => blocks.push(open.take().expect("an open block")),
            (Some(block), None) => block.lines.push(line.to_string()),
            (None, None) => {}
        }
    }
    assert!(open.is_none(), "a block of the Errors section is not closed");
    blocks
}

fn ui_tests() -> Vec<(PathBuf, String, Vec<String>)> {
    let dir = Path::new(env!("CARGO_MANIFEST_DIR")).join("tests/ui");
    let mut tests: Vec<_> = fs::read_dir(&dir)
        .expect("tests/ui")
        .map(|entry| entry.expect("a ui test").path())
        .filter(|path| path.extension().is_some_and(|e| e == "rs"))
        .map(|path| {
            let source = fs::read_to_string(&path).expect("a ui test's source");
            let stderr = fs::read_to_string(path.with_extension("stderr")).unwrap_or_default();
            (path, source, stderr.lines().map(normalize).collect())
        })
        .collect();
    tests.sort();
    tests
}

/// A line as compared: trailing spaces and the file name of `-->` left out.
fn normalize(line: &str) -> String {
    let line = line.trim_end();
    match line.find("--> ") {
        Some(at) => {
            let place = &line[at + 4..];
            let position = place.find(':').map_or(place, |colon| &place[colon..]);
            format!("{}--> {position}", &line[..at])
        }
        None => line.to_string(),
    }
}

/// Where the quote does not follow rustc's output, or None.
fn mismatch(quote: &[String], stderr: &[String]) -> Option<String> {
    let quote: Vec<String> = quote.iter().map(|line| normalize(line)).collect();
    if quote.first() != stderr.first() {
        return Some(format!("first line {:?}, rustc prints {:?}", quote.first(), stderr.first()));
    }
    let mut rest = stderr.iter();
    for line in &quote {
        if !rest.any(|printed| printed == line) {
            return Some(format!("rustc prints no line {line:?} at this place"));
        }
    }
    None
}

#[test]
fn the_guide_quotes_what_rustc_prints() {
    let tests = ui_tests();
    let blocks = guide_blocks();
    let mut example: Option<&Block> = None;
    let mut quotes = 0;
    for block in &blocks {
        if block.info.starts_with("compile_fail") {
            example = Some(block);
            continue;
        }
        assert_eq!(block.info, "text", "the Errors section holds examples and quotes only");
        quotes += 1;
        let test = match example.take() {
            Some(code) => {
                let code: String = code.lines.iter().map(|line| format!("{line}\n")).collect();
                let test = tests.iter().find(|(_, source, _)| source.starts_with(&code));
                test.unwrap_or_else(|| panic!("no test in tests/ui begins with the example:\n{code}"))
            }
            None => {
                let first = normalize(&block.lines[0]);
                let test = tests.iter().find(|(_, _, stderr)| stderr.first() == Some(&first));
                test.unwrap_or_else(|| panic!("no test in tests/ui prints first {first:?}"))
            }
        };
        if let Some(problem) = mismatch(&block.lines, &test.2) {
            panic!("the quote after {} does not match: {problem}", test.0.display());
        }
    }
    assert!(example.is_none(), "an example in the Errors section has no quote after it");
    assert!(quotes >= 9, "the Errors section lost its quotes: {quotes}");
}
