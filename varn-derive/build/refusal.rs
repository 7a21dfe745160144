//! Every reason the build script stops the build, and how each is worded.
//! The modules return a `Refusal` up to `main`, which prints it to stderr
//! and exits with 1: cargo then shows the build script's stderr, each line
//! indented under the failed crate, and the first line is the one to act
//! on. Every message starts with `error: varn-derive` so that it reads the
//! same whichever step refused.

use std::fmt::{self, Display};
use std::path::Path;

/// The message, worded when the refusal is made: a refusal is only ever
/// printed, and one string keeps every `Result` of the build script small.
pub struct Refusal(String);

impl Refusal {
    /// A variable cargo sets for every build script is missing: the script
    /// was run by something other than cargo.
    pub fn not_under_cargo(var: &str) -> Refusal {
        Refusal(format!("error: varn-derive: {var} is not set; the build script expects to be run by cargo"))
    }

    /// A file or folder the build reads or writes.
    pub fn io(doing: &str, path: &Path, error: &std::io::Error) -> Refusal {
        Refusal(format!("error: varn-derive: cannot {doing} {}: {error}", path.display()))
    }

    /// A line of `core/units.txt` that does not say what it must.
    pub fn units_list(what: &str) -> Refusal {
        Refusal(format!("error: varn-derive: core/units.txt: {what}"))
    }

    /// The compiler could not run, or did not compile C++17 with no standard
    /// in the user's flags to blame: `why` is its first error, or why it
    /// could not run.
    pub fn no_cxx17(compiler: &str, why: &str) -> Refusal {
        Refusal(format!(
            "error: varn-derive needs a C++17 compiler (g++ or clang++, or MSVC on Windows); set CXX to choose one\n  \
             compiler tried: {compiler}\n  {why}"
        ))
    }

    /// The user's variable `var` sets a standard older than C++17 with
    /// `flag`, which comes after the build's own and wins.
    pub fn standard_overridden(var: &str, flag: &str, compiler: &str, why: &str) -> Refusal {
        Refusal(format!(
            "error: varn-derive needs C++17, and {var} sets {flag}, which comes after the build's own -std=c++17 and \
             overrides it; remove it from {var}, or make it C++17 or later\n  compiler: {compiler}\n  {why}"
        ))
    }

    /// A unit's compiler could not be started.
    pub fn compiler_not_run(compiler: &str, error: &dyn Display) -> Refusal {
        Refusal(format!("error: varn-derive: cannot run {compiler}: {error}; set CXX to choose a compiler"))
    }

    /// A unit did not compile: `first` is the line to read, the compiler's
    /// first error; `output` all it said, when the toolchain has it.
    pub fn unit_failed(compiler: &str, unit: &Path, first: &str, output: &str) -> Refusal {
        let unit = unit.file_name().unwrap_or_default().to_string_lossy();
        let mut message = format!("error: varn-derive: {compiler} failed on the C++ unit {unit}: {first}");
        for line in output.lines() {
            message.push_str("\n  ");
            message.push_str(line);
        }
        Refusal(message)
    }

    /// The archive of the objects could not be made.
    pub fn archive_failed(archiver: &str, library: &Path, why: &dyn Display) -> Refusal {
        Refusal(format!("error: varn-derive: {archiver} failed on {}: {why}", library.display()))
    }

    /// The archiver could not be started.
    #[cfg_attr(not(target_os = "linux"), expect(dead_code, reason = "cc's error says when it cannot run one"))]
    pub fn archiver_not_run(archiver: &str, error: &std::io::Error) -> Refusal {
        Refusal(format!("error: varn-derive: cannot run the archiver {archiver}: {error}; set AR to choose one"))
    }
}

impl Display for Refusal {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.0)
    }
}
