//! The check that comes before anything else: that the compiler, with the
//! flags the user gave, compiles C++17. It refuses the build with one message
//! that says what to change, rather than letting every unit fail at length.

use crate::env::Flag;
use crate::refusal::Refusal;
use crate::toolchain::Toolchain;
use std::path::Path;
use std::process::{ExitStatus, Output};

/// Accepted only as C++17 or later; the `#error` line is what the compiler
/// prints when the flags ask for an older standard.
const PROBE: &str = "#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)\n\
                     #error \"varn-derive needs C++17 or later\"\n\
                     #endif\n\
                     int varn_cxx17_probe;\n";

/// Compiles the probe as the units will be compiled. A refusal names the
/// standard the user's flags set, if one does, since that is what to change.
pub fn check_cxx17(toolchain: &impl Toolchain, out_dir: &Path) -> Result<(), Refusal> {
    let source = out_dir.join("varn_cxx17_probe.cpp");
    let object = out_dir.join("varn_cxx17_probe.o");
    if let Err(error) = std::fs::write(&source, PROBE) {
        return Err(Refusal::io("write", &source, &error));
    }
    let output = toolchain.command(&source, &object, "0").output();
    // The last standard given is the one the compiler takes.
    let mut standard = None;
    for flag in toolchain.user_flags() {
        let word = &flag.word;
        if word.starts_with("-std=") || word.starts_with("/std:") || word.starts_with("-std:") {
            standard = Some(flag);
        }
    }
    let compiler = toolchain.name();
    match (output, standard) {
        (Ok(output), _) if output.status.success() => Ok(()),
        (Ok(output), Some(Flag { var, word })) => {
            Err(Refusal::standard_overridden(var, word, &compiler, &first_error(&messages(&output), output.status)))
        }
        (Ok(output), None) => Err(Refusal::no_cxx17(&compiler, &first_error(&messages(&output), output.status))),
        (Err(error), _) => Err(Refusal::no_cxx17(&compiler, &format!("cannot run {compiler}: {error}"))),
    }
}

/// The first line of a failed process's output that reports an error, or
/// its first line, or its exit status.
pub fn first_error(text: &str, status: ExitStatus) -> String {
    let mut first = None;
    for line in text.lines() {
        let line = line.trim();
        if line.contains("error") {
            return line.to_owned();
        }
        if first.is_none() && !line.is_empty() {
            first = Some(line);
        }
    }
    match first {
        Some(line) => line.to_owned(),
        None => status.to_string(),
    }
}

/// What a process wrote, its errors first, then its output.
fn messages(output: &Output) -> String {
    format!("{}{}", String::from_utf8_lossy(&output.stderr), String::from_utf8_lossy(&output.stdout))
}
