//! The C++ toolchain on Linux, called directly: the compiler, the flags and
//! the archiver as the `cc` crate chooses them for a Linux host, where every
//! compiler (GCC, Clang and what wraps them) takes GCC's command line.

use crate::env::{Env, Flag};
use crate::jobserver::Jobserver;
use crate::parallel::{self, Failure};
use crate::probe::first_error;
use crate::refusal::Refusal;
use crate::toolchain::Toolchain;
use crate::units::{self, Unit};
use std::cell::Cell;
use std::path::{Path, PathBuf};
use std::process::Command;

/// Wrappers that may stand before the compiler in `CXX`
/// (`CXX="ccache g++"`), as cc knows them.
const WRAPPERS: &[&str] = &["ccache", "distcc", "sccache", "icecc", "cachepot", "buildcache", "kache"];
/// The wrappers `RUSTC_WRAPPER` may name that cc also puts before the C++
/// compiler when `CXX` names none.
const RUSTC_WRAPPERS: &[&str] = &["sccache", "cachepot", "buildcache", "kache"];
/// Variables GCC and Clang read themselves, which change what they compile.
const COMPILER_VARS: &[&str] =
    &["CPATH", "CPLUS_INCLUDE_PATH", "COMPILER_PATH", "GCC_EXEC_PREFIX", "SOURCE_DATE_EPOCH"];

pub struct Compiler {
    /// The wrapper if any, the compiler, and the words written after it in
    /// its variable.
    program: Vec<String>,
    /// The words after the compiler in its variable, and those of
    /// `CPPFLAGS` and then of `CXXFLAGS`, each with its variable.
    user_flags: Vec<Flag>,
    /// How many of `user_flags` come from the compiler's variable.
    in_program: usize,
    /// cc's default flags (the optimisation level aside), unless
    /// `CRATE_CC_NO_DEFAULTS` is on.
    defaults: Option<Vec<&'static str>>,
    /// Cargo's jobserver, and the tokens `jobs_now` took from it, which
    /// `compile` runs on.
    jobserver: Option<Jobserver>,
    tokens: Cell<Vec<u8>>,
}

impl Toolchain for Compiler {
    fn from_env(env: &mut Env) -> Compiler {
        let mut program = Vec::new();
        let mut var = String::new();
        if let Some((name, value)) = env.tool("CXX") {
            program = split_tool(&value);
            var = name;
        }
        if program.is_empty() {
            program.push("c++".to_owned());
        }
        let mut compiler_at = usize::from(program.len() > 1 && is_wrapper(&program[0], WRAPPERS));
        if compiler_at == 0 {
            if let Some(wrapper) = env.plain("RUSTC_WRAPPER") {
                if is_wrapper(&wrapper, RUSTC_WRAPPERS) {
                    program.insert(0, wrapper);
                    compiler_at = 1;
                }
            }
        }
        let mut user_flags = Vec::new();
        for word in &program[compiler_at + 1..] {
            user_flags.push(Flag { var: var.clone(), word: word.clone() });
        }
        let in_program = user_flags.len();
        env.flags("CPPFLAGS", &mut user_flags);
        env.flags("CXXFLAGS", &mut user_flags);
        // Set, and not to "", "0", "false" or "no", as cc reads it.
        let no_defaults = env.plain("CRATE_CC_NO_DEFAULTS");
        let defaults = match no_defaults.as_deref() {
            Some(value) if !matches!(value, "" | "0" | "false" | "no") => None,
            _ => {
                let mut flags = vec!["-ffunction-sections", "-fdata-sections", "-fPIC"];
                flags.extend_from_slice(arch_flags(&std::env::var("TARGET").unwrap_or_default()));
                Some(flags)
            }
        };
        for var in COMPILER_VARS {
            env.note(var);
        }
        Compiler {
            program,
            user_flags,
            in_program,
            defaults,
            jobserver: Jobserver::from_cargo(),
            tokens: Cell::default(),
        }
    }

    /// The wrapper, the compiler and the words after it, as the variable
    /// gave them.
    fn name(&self) -> String {
        self.program.join(" ")
    }

    fn user_flags(&self) -> &[Flag] {
        &self.user_flags
    }

    /// The arguments in cc's order: the defaults, the build's own flags, then
    /// the user's, so that theirs win.
    fn command(&self, source: &Path, object: &Path, opt_level: &str) -> Command {
        let mut command = Command::new(&self.program[0]);
        for word in &self.program[1..] {
            command.arg(word);
        }
        if let Some(defaults) = &self.defaults {
            command.arg(format!("-O{opt_level}"));
            if opt_level == "g" {
                command.arg(units::G_INLINING);
            }
            for flag in defaults {
                command.arg(flag);
            }
        }
        // Warnings off: no user of the crate can act on them, and the CMake
        // build checks the core with every warning on.
        for flag in ["-std=c++17", "-I", "core", "-w"] {
            command.arg(flag);
        }
        for flag in &self.user_flags[self.in_program..] {
            command.arg(&flag.word);
        }
        command.arg("-o").arg(object).arg("-c").arg(source);
        // Messages in English, which the build reads the first error of.
        command.env("LC_ALL", "C");
        command
    }

    /// The build script's own job, and one for each token free now.
    fn jobs_now(&mut self, jobs: usize) -> usize {
        let Some(jobserver) = &self.jobserver else { return jobs };
        let mut tokens = Vec::new();
        while tokens.len() + 1 < jobs {
            let Some(token) = jobserver.try_acquire() else { break };
            tokens.push(token);
        }
        let now = tokens.len() + 1;
        self.tokens.set(tokens);
        now
    }

    /// The units side by side as `parallel` runs them, the objects in the
    /// order of the units.
    fn compile(&self, units: &[Unit], jobs: usize) -> Result<Vec<PathBuf>, Refusal> {
        let mut objects = Vec::new();
        let mut logs = Vec::new();
        let mut commands = Vec::new();
        for unit in units {
            let object = unit.source.with_extension("o");
            commands.push(self.command(&unit.source, &object, &unit.opt_level));
            objects.push(object);
            logs.push(unit.source.with_extension("log"));
        }
        match parallel::run_all(commands, &logs, jobs, self.jobserver.as_ref(), self.tokens.take()) {
            Ok(()) => Ok(objects),
            Err((index, failure)) => Err(self.unit_failure(&units[index], failure)),
        }
    }

    /// The C++ standard library is `CXXSTDLIB` if set (none if empty), else
    /// GCC's, as cc links it on Linux.
    fn link(&self, env: &mut Env, objects: &[PathBuf], out_dir: &Path) -> Result<(), Refusal> {
        let library = out_dir.join("libvarn_core.a");
        archive(env, &library, objects)?;
        println!("cargo:rustc-link-search=native={}", out_dir.display());
        println!("cargo:rustc-link-lib=static=varn_core");
        match env.tool("CXXSTDLIB") {
            Some((_, stdlib)) if stdlib.is_empty() => {}
            Some((_, stdlib)) => println!("cargo:rustc-link-lib={stdlib}"),
            None => println!("cargo:rustc-link-lib=stdc++"),
        }
        Ok(())
    }
}

impl Compiler {
    /// The refusal of a unit that did not compile: the compiler's first
    /// error line first, then all it said.
    fn unit_failure(&self, unit: &Unit, failure: Failure) -> Refusal {
        match failure {
            Failure::NotRun(error) => Refusal::compiler_not_run(&self.name(), &error),
            Failure::Failed(status, output) => {
                Refusal::unit_failed(&self.name(), &unit.source, &first_error(&output, status), &output)
            }
        }
    }
}

/// `AR` (default `ar`) with `ARFLAGS`, deterministic as cc makes it: no
/// dates, owners or modes in the archive.
fn archive(env: &mut Env, library: &Path, objects: &[PathBuf]) -> Result<(), Refusal> {
    let mut ar = match env.tool("AR") {
        Some((_, value)) => split_tool(&value),
        None => Vec::new(),
    };
    if ar.is_empty() {
        ar.push("ar".to_owned());
    }
    let mut flags = Vec::new();
    env.flags("ARFLAGS", &mut flags);
    let _ = std::fs::remove_file(library);
    let mut command = Command::new(&ar[0]);
    for word in &ar[1..] {
        command.arg(word);
    }
    for flag in &flags {
        command.arg(&flag.word);
    }
    command.arg("crsD").arg(library);
    for object in objects {
        command.arg(object);
    }
    match command.env("ZERO_AR_DATE", "1").output() {
        Ok(output) if output.status.success() => Ok(()),
        Ok(output) => {
            let why = first_error(&String::from_utf8_lossy(&output.stderr), output.status);
            Err(Refusal::archive_failed(&ar.join(" "), library, &why))
        }
        Err(error) => Err(Refusal::archiver_not_run(&ar[0], &error)),
    }
}

/// A tool variable's words, as cc takes them: the value whole when it is the
/// path of a file (which may hold spaces), else split at white space.
fn split_tool(value: &str) -> Vec<String> {
    let value = value.trim();
    let mut words = Vec::new();
    if Path::new(value).is_file() {
        words.push(value.to_owned());
    } else {
        for word in value.split_whitespace() {
            words.push(word.to_owned());
        }
    }
    words
}

fn is_wrapper(word: &str, wrappers: &[&str]) -> bool {
    let stem = Path::new(word).file_stem().unwrap_or_default().to_string_lossy();
    for wrapper in wrappers {
        if wrapper.eq_ignore_ascii_case(&stem) {
            return true;
        }
    }
    false
}

/// The architecture flags cc gives GCC-style compilers for the Linux hosts
/// rustc ships for: the ABI of the rustc target, and its baseline CPU
/// where a distribution's compiler may default to another.
fn arch_flags(target: &str) -> &'static [&'static str] {
    let arch = target.split('-').next().unwrap_or_default();
    let hard_float = target.ends_with("eabihf");
    match arch {
        "x86_64" if target.ends_with("x32") => &["-mx32"],
        "x86_64" if default_target_cpu() => &["-m64", "-march=x86-64"],
        "x86_64" | "powerpc64" | "powerpc64le" => &["-m64"],
        "i686" => &["-m32", "-march=i686"],
        "i586" => &["-m32", "-march=pentium"],
        _ if arch.starts_with("armv7") && hard_float => &["-march=armv7-a", "-mfpu=vfpv3-d16", "-mfloat-abi=hard"],
        _ if arch.starts_with("armv7") => &["-march=armv7-a"],
        "arm" if hard_float => &["-march=armv6", "-marm", "-mfpu=vfp"],
        "arm" => &["-march=armv6", "-marm", "-mfloat-abi=soft"],
        _ if arch.starts_with("riscv64") => &["-march=rv64gc", "-mabi=lp64d"],
        _ if arch.starts_with("riscv32") => &["-march=rv32gc", "-mabi=ilp32d"],
        _ => &[],
    }
}

/// Whether rustc builds for its default x86-64 CPU, no `-C target-cpu`
/// naming another.
fn default_target_cpu() -> bool {
    let rustflags = std::env::var("CARGO_ENCODED_RUSTFLAGS").unwrap_or_default();
    let mut cpu = "x86-64";
    let mut after_c = false;
    for flag in rustflags.split('\x1f') {
        let option = if after_c { Some(flag) } else { flag.strip_prefix("-C") };
        after_c = flag == "-C";
        if let Some(named) = option.and_then(|option| option.strip_prefix("target-cpu=")) {
            cpu = named;
        }
    }
    cpu == "x86-64"
}
