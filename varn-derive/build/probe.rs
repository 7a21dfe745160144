//! The check that comes before anything else: that the compiler, with the
//! flags the user gave, compiles C++17. It stops the build with one message
//! that says what to change, rather than letting every unit fail at length.

use crate::env::Flag;
use std::path::Path;
use std::process::{exit, Command, ExitStatus, Output};

/// Accepted only as C++17 or later; the `#error` line is what the compiler
/// prints when the flags ask for an older standard.
const PROBE: &str = "#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)\n\
                     #error \"varn-derive needs C++17 or later\"\n\
                     #endif\n\
                     int varn_cxx17_probe;\n";

/// Compiles the probe with `compile(source, object)`; on failure prints why
/// and exits. `user_flags` are the words the user's variables add, each with
/// the variable's name, so that a standard set there is named.
pub fn check_cxx17(compiler: &str, compile: impl FnOnce(&Path, &Path) -> Command, user_flags: &[Flag], out_dir: &Path) {
    let source = out_dir.join("varn_cxx17_probe.cpp");
    let object = out_dir.join("varn_cxx17_probe.o");
    if let Err(error) = std::fs::write(&source, PROBE) {
        fail(&[format!("error: varn-derive: cannot write {}: {error}", source.display())]);
    }
    let output = compile(&source, &object).output();
    let standard = user_flags.iter().rev().find(|flag| {
        let word = &flag.word;
        word.starts_with("-std=") || word.starts_with("/std:") || word.starts_with("-std:")
    });
    match (output, standard) {
        (Ok(output), _) if output.status.success() => {}
        (Ok(output), Some(Flag { var, word: flag })) => fail(&[
            format!(
                "error: varn-derive needs C++17, and {var} sets {flag}, which comes after the build's own \
                 -std=c++17 and overrides it; remove it from {var}, or make it C++17 or later"
            ),
            format!("  compiler: {compiler}"),
            format!("  {}", first_error(&messages(&output), output.status)),
        ]),
        (result, _) => {
            let line = match result {
                Ok(output) => first_error(&messages(&output), output.status),
                Err(error) => format!("cannot run {compiler}: {error}"),
            };
            fail(&[
                "error: varn-derive needs a C++17 compiler (g++ or clang++, or MSVC on Windows); \
                 set CXX to choose one"
                    .to_owned(),
                format!("  compiler tried: {compiler}"),
                format!("  {line}"),
            ])
        }
    }
}

fn fail(lines: &[String]) -> ! {
    for line in lines {
        eprintln!("{line}");
    }
    exit(1)
}

/// The first line of a failed process's output that reports an error, or
/// its first line, or its exit status.
pub fn first_error(text: &str, status: ExitStatus) -> String {
    let mut first = None;
    for line in text.lines().map(str::trim).filter(|line| !line.is_empty()) {
        if line.contains("error") {
            return line.to_owned();
        }
        first = first.or(Some(line));
    }
    first.map_or_else(|| status.to_string(), str::to_owned)
}

/// What a process wrote, its errors first, then its output.
fn messages(output: &Output) -> String {
    format!("{}{}", String::from_utf8_lossy(&output.stderr), String::from_utf8_lossy(&output.stdout))
}
