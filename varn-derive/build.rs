//! Compiles the C++ generator in `core/` into a static library that the
//! bridge links. Its unit tests (`core/tests/`) are built by `CMake` instead.
//!
//! The translation units are compiled on scoped threads, each with a clone of
//! one `cc::Build`, rather than through cc's `parallel` feature: that feature
//! pulls `jobserver` and `libc` onto the critical path of every clean build of
//! every user, which costs more than the threads save.

use std::path::{Path, PathBuf};
use std::sync::Mutex;

/// The units that take longest to compile, 1.5 to 2 times the median one
/// (counted in instructions of the compiler at `-O2`). They are started
/// first, so that none of them begins last and holds up the archive alone;
/// in name order, the slowest two came last. Only the order depends on this
/// list: a name that is gone is ignored, and the other units follow in name
/// order.
const SLOWEST_UNITS: &[&str] = &[
    "parser_core.cpp",
    "walk.cpp",
    "analysis.cpp",
    "emit_manual.cpp",
    "parse_block.cpp",
    "parse_expr.cpp",
];

/// The optimisation level of a unit. The generator runs on every derive in
/// every build of every user, so it is optimised even when the user's profile
/// is not. The lexer (`lexer*.cpp`) is the exception: the derive gets its
/// input as tokens from the compiler and lexes only its own output templates,
/// once per process, so optimising it buys nothing at run time, while `-O2`
/// makes it the costliest code of the core to compile.
fn opt_level(unit: &Path) -> u32 {
    let name = unit
        .file_name()
        .and_then(|name| name.to_str())
        .unwrap_or_default();
    if name.starts_with("lexer") {
        1
    } else {
        2
    }
}

fn main() {
    let core = PathBuf::from("core");
    println!("cargo:rerun-if-changed=core");
    println!("cargo:rerun-if-changed=build.rs");

    let mut sources: Vec<PathBuf> = std::fs::read_dir(&core)
        .expect("varn-derive/core is missing")
        .map(|entry| entry.expect("unreadable entry in varn-derive/core").path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "cpp"))
        .collect();
    sources.sort_by_cached_key(|path| {
        let name = path
            .file_name()
            .expect("a listed file has a name")
            .to_owned();
        let rank = SLOWEST_UNITS.iter().position(|slow| name == **slow);
        (rank.unwrap_or(SLOWEST_UNITS.len()), name)
    });

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++17")
        // Debug information would only slow the build; the optimisation
        // level is set per unit below.
        .debug(false)
        .include(&core);
    // Finding the compiler runs it to tell GCC from Clang. Clones share the
    // answer, so it runs once here instead of once per unit on every thread.
    build.get_compiler();

    // Cargo's `-j`, as the compiler processes are the build's jobs.
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse().ok())
        .unwrap_or_else(|| {
            std::thread::available_parallelism().map_or(1, std::num::NonZeroUsize::get)
        });
    let queue = Mutex::new(sources.iter());
    let objects = Mutex::new(Vec::new());
    std::thread::scope(|scope| {
        for _ in 0..jobs.clamp(1, sources.len().max(1)) {
            scope.spawn(|| loop {
                let Some(source) = queue
                    .lock()
                    .expect("no thread panics holding the queue")
                    .next()
                else {
                    return;
                };
                let compiled = build
                    .clone()
                    .opt_level(opt_level(source))
                    .file(source)
                    .compile_intermediates();
                objects
                    .lock()
                    .expect("no thread panics holding the objects")
                    .extend(compiled);
            });
        }
    });
    // Same archive whatever order the units finished in.
    let mut objects = objects.into_inner().expect("every compile thread finished");
    objects.sort();
    build.objects(&objects).compile("varn_core");
}
