//! The C++ toolchain through the `cc` crate, on the hosts whose toolchains
//! differ from GCC's command line (MSVC) or call for flags only cc keeps up
//! with (the Apple SDKs, the BSDs' `libc++`).

use crate::env::{Env, Flag};
use crate::refusal::Refusal;
use crate::toolchain::Toolchain;
use crate::units::{self, Unit};
use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::atomic::{AtomicBool, Ordering};
use std::sync::Mutex;

pub struct Compiler {
    build: cc::Build,
    /// The words of the user's flags, with the variable each comes from.
    user_flags: Vec<Flag>,
}

impl Toolchain for Compiler {
    fn from_env(env: &mut Env) -> Compiler {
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

    /// The path of the compiler cc found.
    fn name(&self) -> String {
        let tool = self.quiet().try_get_compiler();
        tool.map_or_else(|_| "none found".to_owned(), |tool| tool.path().display().to_string())
    }

    fn user_flags(&self) -> &[Flag] {
        &self.user_flags
    }

    /// The command cc would run.
    fn command(&self, source: &Path, object: &Path, opt_level: &str) -> Command {
        let Ok(tool) = self.quiet().opt_level_str(opt_level).try_get_compiler() else {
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

    /// The units are compiled on scoped threads, each with a clone of the one
    /// `cc::Build`, rather than through cc's `parallel` feature: that feature
    /// pulls `jobserver` and `libc` onto the critical path of every clean
    /// build. The objects are sorted by path.
    fn compile(&self, units: &[Unit], jobs: usize) -> Result<Vec<PathBuf>, Refusal> {
        let build = &self.build;
        // `g` is -Og, which only GCC and Clang have; elsewhere the unit gets 1.
        // GCC also inlines small functions there.
        let (has_og, is_gcc) = match build.try_get_compiler() {
            Ok(tool) => (tool.is_like_gnu() || tool.is_like_clang(), tool.is_like_gnu() && !tool.is_like_clang()),
            Err(error) => return Err(Refusal::compiler_not_run(&self.name(), &error)),
        };
        let jobs = jobs.clamp(1, units.len().max(1));
        let queue = Mutex::new(units.iter());
        let failed = AtomicBool::new(false);
        let compiled: Result<Vec<Vec<PathBuf>>, Refusal> = std::thread::scope(|scope| {
            let workers: Vec<_> = (0..jobs)
                .map(|_| {
                    scope.spawn(|| {
                        let mut objects = Vec::new();
                        while !failed.load(Ordering::Relaxed) {
                            let next = queue.lock().map(|mut queue| queue.next());
                            let Ok(Some(unit)) = next else { break };
                            let level = if unit.opt_level == "g" && !has_og { "1" } else { &unit.opt_level };
                            let mut unit_build = build.clone();
                            unit_build.opt_level_str(level).file(&unit.source);
                            if level == "g" && is_gcc {
                                unit_build.flag(units::G_INLINING);
                            }
                            match unit_build.try_compile_intermediates() {
                                Ok(compiled) => objects.extend(compiled),
                                Err(error) => {
                                    failed.store(true, Ordering::Relaxed);
                                    return Err(self.unit_failure(unit, &error));
                                }
                            }
                        }
                        Ok(objects)
                    })
                })
                .collect();
            workers
                .into_iter()
                .map(|worker| worker.join().unwrap_or_else(|panic| std::panic::resume_unwind(panic)))
                .collect()
        });
        let mut objects: Vec<PathBuf> = compiled?.into_iter().flatten().collect();
        objects.sort();
        Ok(objects)
    }

    /// cc archives, and prints the link lines with the C++ standard library
    /// it knows for the target.
    fn link(&self, _env: &mut Env, objects: &[PathBuf], out_dir: &Path) -> Result<(), Refusal> {
        let Err(error) = self.build.clone().objects(objects).try_compile("varn_core") else { return Ok(()) };
        let archiver = self.quiet().try_get_archiver();
        let archiver =
            archiver.map_or_else(|_| "the archiver".to_owned(), |ar| ar.get_program().to_string_lossy().into_owned());
        Err(Refusal::archive_failed(&archiver, &out_dir.join("libvarn_core.a"), &error))
    }
}

impl Compiler {
    /// A clone that prints nothing for cargo.
    fn quiet(&self) -> cc::Build {
        let mut quiet = self.build.clone();
        quiet.cargo_metadata(false).cargo_warnings(false).cargo_output(false);
        quiet
    }

    /// cc prints the compiler's messages as cargo warnings; its error says
    /// what failed, and how.
    fn unit_failure(&self, unit: &Unit, error: &cc::Error) -> Refusal {
        Refusal::unit_failed(&self.name(), &unit.source, &error.to_string(), "")
    }
}
