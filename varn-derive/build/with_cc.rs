//! The C++ toolchain through the `cc` crate, on the hosts whose toolchains
//! differ from GCC's command line (MSVC) or call for flags only cc keeps up
//! with (the Apple SDKs, the BSDs' `libc++`).

use crate::env::{Env, Flag};
use crate::units::Unit;
use std::path::{Path, PathBuf};
use std::process::Command;

pub struct Compiler {
    build: cc::Build,
    /// The words of the user's flags, with the variable each comes from.
    user_flags: Vec<Flag>,
}

impl Compiler {
    pub fn from_env(env: &mut Env) -> Compiler {
        let mut build = cc::Build::new();
        build
            .cpp(true)
            .std("c++17")
            // Debug information would only slow the build, and so would
            // warnings no user of the crate can act on: the CMake build
            // checks the core with every warning on.
            .debug(false)
            .warnings(false)
            .include("core");
        let mut user_flags = Vec::new();
        if let Some((var, value)) = env.tool("CXX") {
            for word in value.split_whitespace().skip(1) {
                user_flags.push(Flag { var: var.clone(), word: word.to_owned() });
            }
        }
        env.flags("CPPFLAGS", &mut user_flags);
        env.flags("CXXFLAGS", &mut user_flags);
        Compiler { build, user_flags }
    }

    pub fn name(&self) -> String {
        let tool = self.quiet().try_get_compiler();
        tool.map_or_else(|_| "none found".to_owned(), |tool| tool.path().display().to_string())
    }

    pub fn user_flags(&self) -> &[Flag] {
        &self.user_flags
    }

    /// The command cc would run to compile `source` into `object`.
    pub fn command(&self, source: &Path, object: &Path, opt_level: &str) -> Command {
        let Ok(tool) = self.quiet().opt_level_str(opt_level).try_get_compiler() else {
            // No compiler: the command fails to start, as the check expects.
            return Command::new(self.name());
        };
        let mut command = tool.to_command();
        if tool.is_like_msvc() {
            command.arg("-c").arg(source).arg(format!("-Fo{}", object.display()));
        } else {
            command.arg("-o").arg(object).arg("-c").arg(source);
        }
        command
    }

    /// A clone that prints nothing for cargo.
    fn quiet(&self) -> cc::Build {
        let mut quiet = self.build.clone();
        quiet.cargo_metadata(false).cargo_warnings(false).cargo_output(false);
        quiet
    }
}

/// Compiles the units side by side and archives them with cc, which tells
/// cargo to link the archive and the C++ standard library.
///
/// The units are compiled on scoped threads, each with a clone of the one
/// `cc::Build`, rather than through cc's `parallel` feature: that feature
/// pulls `jobserver` and `libc` onto the critical path of every clean build.
pub fn build(compiler: &Compiler, _env: &mut Env, units: &[Unit], _out_dir: &Path, jobs: usize) -> Result<(), String> {
    let build = &compiler.build;
    // `g` is -Og, which only GCC and Clang have; elsewhere the unit gets 1.
    let has_og = build.get_compiler().is_like_gnu() || build.get_compiler().is_like_clang();
    let jobs = jobs.clamp(1, units.len().max(1));
    let queue = std::sync::Mutex::new(units.iter());
    let mut objects: Vec<PathBuf> = std::thread::scope(|scope| {
        let workers: Vec<_> = (0..jobs)
            .map(|_| {
                scope.spawn(|| {
                    let mut objects = Vec::new();
                    loop {
                        let next = queue.lock().map(|mut queue| queue.next());
                        let Ok(Some(unit)) = next else {
                            return objects;
                        };
                        let level = if unit.opt_level == "g" && !has_og { "1" } else { &unit.opt_level };
                        objects.extend(build.clone().opt_level_str(level).file(&unit.source).compile_intermediates());
                    }
                })
            })
            .collect();
        workers
            .into_iter()
            .flat_map(|worker| worker.join().unwrap_or_else(|panic| std::panic::resume_unwind(panic)))
            .collect()
    });
    // The same archive whatever order the units finished in.
    objects.sort();
    build.clone().objects(&objects).compile("varn_core");
    Ok(())
}
