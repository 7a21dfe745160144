//! Compiles the C++ generator in `core/` into a static library that the
//! bridge links. Its unit tests (`core/tests/`) are built by `CMake` instead.

use std::path::PathBuf;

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

    cc::Build::new()
        .cpp(true)
        .std("c++17")
        // The generator runs on every derive in every build of every user,
        // so it is optimised even when the user's profile is not; its debug
        // information would only slow the build.
        .opt_level(2)
        .debug(false)
        .include(&core)
        .files(&sources)
        .compile("varn_core");
}
