//! What `main` asks of a C++ toolchain. The direct one (`direct.rs`, Linux)
//! and the one through cc (`with_cc.rs`, every other host) answer the same
//! calls, in this order: `from_env`, the C++17 check through `command`,
//! `jobs_now`, then `compile` and `link`. A toolchain writes nothing to stderr: each failure
//! comes back as a `Refusal`, which `main` prints. What it prints is for
//! cargo: the link lines of `link`, and through cc, cc's own `cargo:` lines
//! (the variables it read, the compiler's warnings).

use crate::env::{Env, Flag};
use crate::refusal::Refusal;
use crate::units::Unit;
use std::path::{Path, PathBuf};
use std::process::Command;

pub trait Toolchain: Sized {
    /// The compiler the environment chooses, as cc would choose it, and the
    /// flags it sets; every variable read is noted in `env`.
    fn from_env(env: &mut Env) -> Self;

    /// The compiler as messages name it.
    fn name(&self) -> String;

    /// The words the user's variables add to the build's flags, in the
    /// order they reach the compiler (the last one wins), each with its
    /// variable: what a refusal of C++17 points at.
    fn user_flags(&self) -> &[Flag];

    /// The command that compiles `source` into `object` at `opt_level` with
    /// the flags every unit gets, so that what the C++17 check accepts, the
    /// units compile with. Without a compiler it is a command that fails to
    /// start.
    fn command(&self, source: &Path, object: &Path, opt_level: &str) -> Command;

    /// How many compilers may run now, at most `jobs` (cargo's `-j`), which
    /// the units are cut for: a job that other crates hold now would leave
    /// a unit waiting, which costs more than compiling it with another. A
    /// toolchain that cannot see the other jobs takes `jobs`.
    fn jobs_now(&mut self, jobs: usize) -> usize {
        jobs
    }

    /// Compiles every unit, at most `jobs` compilers at once, into its
    /// object; the objects in an order that does not depend on which
    /// finished first, so that the archive is the same on every build. A
    /// unit that fails keeps those not yet started from starting, and is the
    /// one refused.
    fn compile(&self, units: &[Unit], jobs: usize) -> Result<Vec<PathBuf>, Refusal>;

    /// Archives `objects`, in their order, as `libvarn_core.a` in `out_dir`
    /// (with MSVC, `varn_core.lib` beside it), and prints the `cargo:` lines
    /// that link it and the C++ standard library.
    fn link(&self, env: &mut Env, objects: &[PathBuf], out_dir: &Path) -> Result<(), Refusal>;
}
