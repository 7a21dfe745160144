//! Compiles the C++ generator in `core/` into the static library the bridge
//! links.
//!
//! What the derive runs lives in three folders, by phase: the syntax (tokens,
//! tree, walker, the parser of items, types and paths, and in `syntax/expr`
//! the expressions that array lengths and const arguments hold), the
//! generator, and the wire form. `core/units.txt` groups them in lines with
//! how much each is optimised, whatever the user's profile: the generator
//! runs on every derive of every build. Each line is one translation unit, a
//! file written here that includes its folders' sources, their subfolders'
//! too: the core's headers and the standard ones they include (`<string>`
//! alone is a good part of a unit) are compiled once per unit, so compiling
//! the sources one by one would compile them again for each. The units share
//! the cores of the machine: two cores finish the syntax and the wire form
//! on one and the generator on the other at about the same time; one job
//! compiles every line as one unit, and a build with a job for every piece
//! splits the lines further, as `core/units.txt` says. `core/tooling` and
//! `core/tests` are built by CMake only (the lexer, the CLI's and the tests'
//! pieces, the unit tests) and are not part of the package.
//!
//! On Linux the build script calls the compiler itself (`direct.rs`) and has
//! no dependency: the `cc` crate, its own dependencies and a build script
//! linked against them would come before the first unit on every clean
//! build, for a host whose compilers all take GCC's command line. Elsewhere
//! (macOS, the BSDs, Windows with MSVC or MinGW) the toolchains differ, and
//! `cc` knows them (`with_cc.rs`). A proc macro and its build script are
//! compiled for the host, and cargo reads the `cfg` of a build dependency
//! against the host too, so `Cargo.toml` and the `cfg`s here split at the
//! same line. Both toolchains answer the calls of `toolchain::Toolchain`, and
//! whatever step refuses the build returns its `Refusal` up to `main`.

mod env;
mod probe;
mod refusal;
mod toolchain;
mod units;

#[cfg(target_os = "linux")]
mod direct;
#[cfg(target_os = "linux")]
mod jobserver;
#[cfg(target_os = "linux")]
mod parallel;
#[cfg(target_os = "linux")]
use direct::Compiler;

#[cfg(not(target_os = "linux"))]
mod with_cc;
#[cfg(not(target_os = "linux"))]
use with_cc::Compiler;

use refusal::Refusal;
use std::path::PathBuf;
use std::process::ExitCode;
use toolchain::Toolchain;

/// A refusal from any step reaches here, the one place that prints it.
fn main() -> ExitCode {
    match build() {
        Ok(()) => ExitCode::SUCCESS,
        Err(refusal) => {
            eprintln!("{refusal}");
            ExitCode::FAILURE
        }
    }
}

fn build() -> Result<(), Refusal> {
    let Some(out_dir) = std::env::var_os("OUT_DIR") else { return Err(Refusal::not_under_cargo("OUT_DIR")) };
    let out_dir = PathBuf::from(out_dir);
    let mut env = env::Env::from_cargo()?;
    let mut compiler = Compiler::from_env(&mut env);
    // Before anything is printed, so that a missing compiler or a standard
    // the user's flags override is all a failed build shows.
    probe::check_cxx17(&compiler, &out_dir)?;

    println!("cargo:rerun-if-changed=core/units.txt");
    let lines = units::read_lines()?;
    for line in &lines {
        for folder in &line.folders {
            println!("cargo:rerun-if-changed=core/{folder}");
        }
    }
    // Cargo's `-j`, of which the jobs free now: the compiler processes are
    // the build's jobs.
    let jobs = compiler.jobs_now(std::env::var("NUM_JOBS").unwrap_or_default().parse().unwrap_or(1));
    let units = units::write_units(&lines, jobs, &out_dir)?;
    let objects = compiler.compile(&units, jobs)?;
    compiler.link(&mut env, &objects, &out_dir)?;
    env.print_reruns();
    Ok(())
}
