//! Compiles the core with the flags varn-derive's build script gives the
//! generator (C++17, -O2, no debug information), plus the bench entry points
//! of echo.cpp.

use std::path::PathBuf;

fn main() {
    let core = PathBuf::from("../../varn-derive/core");
    println!("cargo:rerun-if-changed={}", core.display());
    println!("cargo:rerun-if-changed=echo.cpp");
    let mut sources: Vec<PathBuf> = std::fs::read_dir(&core)
        .expect("varn-derive/core is missing")
        .map(|entry| entry.expect("unreadable entry in varn-derive/core").path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "cpp"))
        .collect();
    sources.sort();
    sources.push(PathBuf::from("echo.cpp"));
    cc::Build::new()
        .cpp(true)
        .std("c++17")
        .opt_level(2)
        .debug(false)
        .include(&core)
        .files(&sources)
        .compile("varn_core_bench");
}
