//! Compiles the C++ generator in `core/` into a static library that the
//! bridge links. Its unit tests (`core/tests/`) are built by `CMake` instead.
//!
//! The translation units are compiled on scoped threads, one `cc::Build`
//! each, rather than through cc's `parallel` feature: that feature pulls
//! `jobserver` and `libc` onto the critical path of every clean build of
//! every user, which costs more than the threads save.

use std::path::{Path, PathBuf};
use std::sync::Mutex;

fn core_build(core: &Path) -> cc::Build {
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++17")
        // The generator runs on every derive in every build of every user,
        // so it is optimised even when the user's profile is not; its debug
        // information would only slow the build.
        .opt_level(2)
        .debug(false)
        .include(core);
    build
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
    // Same archive whatever order the file system lists the directory in.
    sources.sort();

    // Longest first would be better still, but the lexer is the one long
    // unit and sorts early enough.
    let queue = Mutex::new(sources.iter());
    let objects = Mutex::new(Vec::new());
    let jobs = std::thread::available_parallelism().map_or(1, std::num::NonZeroUsize::get);
    std::thread::scope(|scope| {
        for _ in 0..jobs.min(sources.len()) {
            scope.spawn(|| loop {
                let Some(source) = queue.lock().expect("no thread panics holding the queue").next() else {
                    return;
                };
                let compiled = core_build(&core).file(source).compile_intermediates();
                objects.lock().expect("no thread panics holding the objects").extend(compiled);
            });
        }
    });
    let mut objects = objects.into_inner().expect("every compile thread finished");
    objects.sort();
    let mut archive = core_build(&core);
    for object in &objects {
        archive.object(object);
    }
    archive.compile("varn_core");
}
