//! Compiles varn-derive/core with `$CXX` (default `c++`) and archives it with
//! `$AR` (default `ar`), with the flags the cc crate gives varn-derive's build
//! script, in the same order and on as many threads: what that build script
//! would cost without the cc crate.

use std::path::{Path, PathBuf};
use std::process::Command;
use std::sync::Mutex;

// varn-derive/build.rs starts these first.
const SLOWEST_UNITS: &[&str] = &[
    "parser_core.cpp",
    "walk.cpp",
    "analysis.cpp",
    "emit_manual.cpp",
    "parse_block.cpp",
    "parse_expr.cpp",
];

fn main() {
    let core = Path::new(env!("CARGO_MANIFEST_DIR")).join("../../varn-derive/core");
    println!("cargo:rerun-if-changed={}", core.display());
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));
    let mut sources: Vec<PathBuf> = std::fs::read_dir(&core)
        .expect("varn-derive/core is missing")
        .map(|entry| entry.expect("unreadable entry").path())
        .filter(|path| path.extension().is_some_and(|ext| ext == "cpp"))
        .collect();
    sources.sort_by_cached_key(|path| {
        let name = path.file_name().unwrap().to_owned();
        (
            SLOWEST_UNITS
                .iter()
                .position(|slow| name == **slow)
                .unwrap_or(SLOWEST_UNITS.len()),
            name,
        )
    });
    let cxx = std::env::var("CXX").unwrap_or_else(|_| "c++".to_owned());
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|n| n.parse().ok())
        .unwrap_or(1);
    let queue = Mutex::new(sources.iter());
    std::thread::scope(|scope| {
        for _ in 0..jobs {
            scope.spawn(|| loop {
                let Some(source) = queue.lock().unwrap().next() else {
                    return;
                };
                let name = source.file_name().unwrap();
                let object = out.join(name).with_extension("o");
                // varn-derive/build.rs optimises the lexer less.
                let lexer = name.to_str().is_some_and(|name| name.starts_with("lexer"));
                let status = Command::new(&cxx)
                    .arg(if lexer { "-O1" } else { "-O2" })
                    .args(["-ffunction-sections", "-fdata-sections", "-fPIC", "-m64"])
                    .args(["-std=c++17", "-Wall", "-Wextra"])
                    .arg("-I")
                    .arg(&core)
                    .arg("-c")
                    .arg(source)
                    .arg("-o")
                    .arg(&object)
                    .status()
                    .expect("cannot run the C++ compiler");
                assert!(status.success(), "compiling {} failed", source.display());
            });
        }
    });
    let archive = out.join("libvarn_core.a");
    let _ = std::fs::remove_file(&archive);
    let mut objects: Vec<PathBuf> = sources
        .iter()
        .map(|s| out.join(s.file_name().unwrap()).with_extension("o"))
        .collect();
    objects.sort();
    let ar = std::env::var("AR").unwrap_or_else(|_| "ar".to_owned());
    let status = Command::new(ar)
        .arg("crs")
        .arg(&archive)
        .args(&objects)
        .status()
        .expect("cannot run ar");
    assert!(status.success(), "ar failed");
    println!("cargo:rustc-link-search=native={}", out.display());
    println!("cargo:rustc-link-lib=static=varn_core");
    println!("cargo:rustc-link-lib=stdc++");
}
