//! The C++ toolchain on Linux, called directly: the compiler, the flags and
//! the archiver as the `cc` crate chooses them for a Linux host, where every
//! compiler (GCC, Clang and what wraps them) takes GCC's command line.

use crate::env::Env;
use crate::jobserver::Jobserver;
use crate::parallel::{self, Failure};
use crate::probe::first_error;
use crate::units::Unit;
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
    wrapper: Option<String>,
    compiler: String,
    /// The words written after the compiler in its variable, with the
    /// variable's name.
    compiler_args: Vec<(String, String)>,
    /// cc's default flags (the optimisation level aside), unless
    /// `CRATE_CC_NO_DEFAULTS` is on.
    defaults: Option<Vec<&'static str>>,
    /// The words of `CPPFLAGS` and then of `CXXFLAGS`, with the variable
    /// each comes from.
    env_flags: Vec<(String, String)>,
}

impl Compiler {
    pub fn from_env(env: &mut Env) -> Compiler {
        let (var, mut words) = env
            .tool("CXX")
            .and_then(|(var, value)| Some((var, split_tool(&value)?)))
            .unwrap_or_else(|| (String::new(), vec!["c++".to_owned()]));
        let wrapper = if words.len() > 1 && is_wrapper(&words[0], WRAPPERS) {
            Some(words.remove(0))
        } else {
            // cargo's own variable: a change reruns every build script.
            std::env::var("RUSTC_WRAPPER").ok().filter(|w| is_wrapper(w, RUSTC_WRAPPERS))
        };
        let compiler = words.remove(0);
        let compiler_args = words.into_iter().map(|word| (var.clone(), word)).collect();
        // Set, and not to "", "0", "false" or "no", as cc reads it.
        let no_defaults =
            env.plain("CRATE_CC_NO_DEFAULTS").is_some_and(|value| !matches!(&*value, "" | "0" | "false" | "no"));
        let defaults = (!no_defaults).then(|| {
            let mut flags = vec!["-ffunction-sections", "-fdata-sections", "-fPIC"];
            flags.extend(arch_flags(&std::env::var("TARGET").unwrap_or_default()));
            flags
        });
        let mut env_flags = Vec::new();
        for var in ["CPPFLAGS", "CXXFLAGS"] {
            for (name, words) in env.flags(var) {
                env_flags.extend(words.into_iter().map(|word| (name.clone(), word)));
            }
        }
        for var in COMPILER_VARS {
            env.note(var);
        }
        Compiler { wrapper, compiler, compiler_args, defaults, env_flags }
    }

    /// The compiler as the messages name it.
    pub fn name(&self) -> String {
        let words = self.wrapper.iter().chain([&self.compiler]).chain(self.compiler_args.iter().map(|(_, word)| word));
        words.map(String::as_str).collect::<Vec<_>>().join(" ")
    }

    /// The flags the user gave, each with its variable.
    pub fn user_flags(&self) -> impl Iterator<Item = &(String, String)> {
        self.compiler_args.iter().chain(&self.env_flags)
    }

    /// The command that compiles `source` into `object` at `opt_level`, its
    /// arguments in cc's order: the defaults, the build's own flags, then the
    /// user's, so that theirs win.
    pub fn command(&self, source: &Path, object: &Path, opt_level: &str) -> Command {
        let mut command = Command::new(self.wrapper.as_ref().unwrap_or(&self.compiler));
        command.args(self.wrapper.iter().map(|_| &self.compiler));
        command.args(self.compiler_args.iter().map(|(_, word)| word));
        if let Some(defaults) = &self.defaults {
            command.arg(format!("-O{opt_level}")).args(defaults);
        }
        // Warnings off: no user of the crate can act on them, and the CMake
        // build checks the core with every warning on.
        command.args(["-std=c++17", "-I", "core", "-w"]);
        command.args(self.env_flags.iter().map(|(_, word)| word));
        command.arg("-o").arg(object).arg("-c").arg(source);
        // Messages in English, which the build reads the first error of.
        command.env("LC_ALL", "C");
        command
    }
}

/// Compiles the units side by side and archives them in `libvarn_core.a`,
/// then tells cargo to link it and the C++ standard library.
pub fn build(compiler: &Compiler, env: &mut Env, units: &[Unit], out_dir: &Path, jobs: usize) -> Result<(), String> {
    let objects: Vec<PathBuf> = units.iter().map(|unit| unit.source.with_extension("o")).collect();
    let logs: Vec<PathBuf> = units.iter().map(|unit| unit.source.with_extension("log")).collect();
    let mut commands = Vec::new();
    for (unit, object) in units.iter().zip(&objects) {
        commands.push(compiler.command(&unit.source, object, &unit.opt_level));
    }
    if let Err((index, failure)) = parallel::run_all(commands, &logs, jobs, Jobserver::from_cargo().as_ref()) {
        return Err(unit_failure(compiler, &units[index], failure));
    }
    let library = out_dir.join("libvarn_core.a");
    archive(env, &library, &objects)?;
    println!("cargo:rustc-link-search=native={}", out_dir.display());
    println!("cargo:rustc-link-lib=static=varn_core");
    match env.tool("CXXSTDLIB") {
        Some((_, stdlib)) if stdlib.is_empty() => {}
        Some((_, stdlib)) => println!("cargo:rustc-link-lib={stdlib}"),
        None => println!("cargo:rustc-link-lib=stdc++"),
    }
    Ok(())
}

/// `AR` (default `ar`) with `ARFLAGS`, deterministic as cc makes it: no
/// dates, owners or modes in the archive.
fn archive(env: &mut Env, library: &Path, objects: &[PathBuf]) -> Result<(), String> {
    let ar = env.tool("AR").and_then(|(_, value)| split_tool(&value)).unwrap_or_else(|| vec!["ar".to_owned()]);
    let flags: Vec<String> = env.flags("ARFLAGS").into_iter().flat_map(|(_, words)| words).collect();
    let _ = std::fs::remove_file(library);
    let output = Command::new(&ar[0])
        .args(&ar[1..])
        .args(&flags)
        .arg("crsD")
        .arg(library)
        .args(objects)
        .env("ZERO_AR_DATE", "1")
        .output();
    match output {
        Ok(output) if output.status.success() => Ok(()),
        Ok(output) => Err(format!(
            "error: varn-derive: {} failed on {}: {}",
            ar.join(" "),
            library.display(),
            first_error(&String::from_utf8_lossy(&output.stderr), output.status)
        )),
        Err(error) => {
            Err(format!("error: varn-derive: cannot run the archiver {}: {error}; set AR to choose one", ar[0]))
        }
    }
}

/// The message of a unit that did not compile: the compiler's first error
/// line first, then all it said.
fn unit_failure(compiler: &Compiler, unit: &Unit, failure: Failure) -> String {
    let name = unit.source.file_name().map(|name| name.to_string_lossy().into_owned()).unwrap_or_default();
    match failure {
        Failure::NotRun(error) => {
            format!("error: varn-derive: cannot run {}: {error}; set CXX to choose a compiler", compiler.name())
        }
        Failure::Failed(status, text) => {
            let mut message = format!(
                "error: varn-derive: {} failed on the C++ unit {name}: {}",
                compiler.name(),
                first_error(&text, status)
            );
            for line in text.lines() {
                message.push_str("\n  ");
                message.push_str(line);
            }
            message
        }
    }
}

/// A tool variable's words, as cc takes them: the value whole when it is the
/// path of a file (which may hold spaces), else split at white space.
fn split_tool(value: &str) -> Option<Vec<String>> {
    let value = value.trim();
    if value.is_empty() {
        None
    } else if Path::new(value).is_file() {
        Some(vec![value.to_owned()])
    } else {
        Some(value.split_whitespace().map(str::to_owned).collect())
    }
}

fn is_wrapper(word: &str, wrappers: &[&str]) -> bool {
    let stem = Path::new(word).file_stem().and_then(|stem| stem.to_str()).unwrap_or_default();
    wrappers.iter().any(|wrapper| wrapper.eq_ignore_ascii_case(stem))
}

/// The architecture flags cc gives GCC-style compilers for the Linux hosts
/// rustc ships for: the ABI of the rustc target, and its baseline CPU
/// where a distribution's compiler may default to another.
fn arch_flags(target: &str) -> Vec<&'static str> {
    let arch = target.split('-').next().unwrap_or_default();
    let hard_float = target.ends_with("eabihf");
    match arch {
        "x86_64" if target.ends_with("x32") => vec!["-mx32"],
        "x86_64" if default_target_cpu() => vec!["-m64", "-march=x86-64"],
        "x86_64" | "powerpc64" | "powerpc64le" => vec!["-m64"],
        "i686" => vec!["-m32", "-march=i686"],
        "i586" => vec!["-m32", "-march=pentium"],
        _ if arch.starts_with("armv7") && hard_float => vec!["-march=armv7-a", "-mfpu=vfpv3-d16", "-mfloat-abi=hard"],
        _ if arch.starts_with("armv7") => vec!["-march=armv7-a"],
        "arm" if hard_float => vec!["-march=armv6", "-marm", "-mfpu=vfp"],
        "arm" => vec!["-march=armv6", "-marm", "-mfloat-abi=soft"],
        _ if arch.starts_with("riscv64") => vec!["-march=rv64gc", "-mabi=lp64d"],
        _ if arch.starts_with("riscv32") => vec!["-march=rv32gc", "-mabi=ilp32d"],
        _ => Vec::new(),
    }
}

/// Whether rustc builds for its default x86-64 CPU, no `-C target-cpu`
/// naming another.
fn default_target_cpu() -> bool {
    let rustflags = std::env::var("CARGO_ENCODED_RUSTFLAGS").unwrap_or_default();
    let flags: Vec<&str> = rustflags.split('\x1f').collect();
    let cpu = flags.iter().enumerate().rev().find_map(|(index, flag)| {
        let option = match flag.strip_prefix("-C")? {
            "" => flags.get(index + 1).copied()?,
            rest => rest,
        };
        option.strip_prefix("target-cpu=")
    });
    cpu.is_none_or(|cpu| cpu == "x86-64")
}
