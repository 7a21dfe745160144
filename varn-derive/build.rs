//! Compiles the C++ generator in `core/` into the static library the bridge
//! links.
//!
//! What the derive runs lives in four folders, by phase: the syntax (tokens,
//! tree, walker, the parser of items, types and paths), its expressions
//! (which types hold in array lengths and const arguments), the generator,
//! and the wire form. Each folder is one translation unit: a file written
//! here that includes the folder's sources. The core's headers define what
//! every source shares (tokens, the tree, the standard containers of them),
//! so compiling the sources one by one would compile that again for each;
//! as one unit per folder it is compiled four times, and the units still
//! share the cores of the machine: the folders are about equal in cost but
//! for the wire form, so two cores finish them at about the same time, and
//! four finish in the time of the largest. `core/tooling` and `core/tests` are built
//! by CMake only (the lexer, the CLI's and the tests' pieces, the unit
//! tests) and are not part of the package.
//!
//! The units are compiled on scoped threads, each with a clone of one
//! `cc::Build`, rather than through cc's `parallel` feature: that feature
//! pulls `jobserver` and `libc` onto the critical path of every clean build.

use std::fmt::Write as _;
use std::path::{Path, PathBuf};
use std::process::exit;

/// The unit folders, the costliest first so that none of them starts last
/// and holds up the archive alone.
const UNITS: &[&str] = &["derive", "syntax", "syntax/expr", "wire"];

/// The optimisation level of every unit, whatever the user's profile: the
/// generator runs on every derive of every build. `-O1` compiles in about
/// two thirds of the time of `-O2`, and the derive then runs about a tenth
/// more instructions, a small part of what a derive costs in rustc.
const OPT_LEVEL: u32 = 1;

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    for unit in UNITS {
        println!("cargo:rerun-if-changed=core/{unit}");
    }
    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++17")
        // Debug information would only slow the build.
        .debug(false)
        .opt_level(OPT_LEVEL)
        .include("core");
    check_compiler(&build, &out_dir);

    let units: Vec<PathBuf> = UNITS
        .iter()
        .map(|unit| write_unit(unit, &out_dir))
        .collect();
    // Cargo's `-j`: the compiler processes are the build's jobs.
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse().ok())
        .unwrap_or(1usize)
        .clamp(1, units.len());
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
                        objects.extend(build.clone().file(unit).compile_intermediates());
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
    build.objects(&objects).compile("varn_core");
}

/// Writes the unit of one folder: an include of each of its sources, in
/// name order. The includes are relative to `core/`, which is on the
/// include path, so the file holds no path of this machine.
fn write_unit(unit: &str, out_dir: &Path) -> PathBuf {
    let folder = Path::new("core").join(unit);
    let entries = std::fs::read_dir(&folder)
        .unwrap_or_else(|error| panic!("cannot read {}: {error}", folder.display()));
    let mut sources: Vec<String> = entries
        .filter_map(|entry| entry.ok()?.file_name().into_string().ok())
        .filter(|name| name.ends_with(".cpp"))
        .collect();
    sources.sort();
    let mut text = String::new();
    for source in &sources {
        let _ = writeln!(text, "#include \"{unit}/{source}\"");
    }
    let path = out_dir.join(format!("varn_{}.cpp", unit.replace('/', "_")));
    std::fs::write(&path, text).unwrap_or_else(|error| panic!("cannot write {}: {error}", path.display()));
    path
}

/// Stops the build with one clear message when there is no C++17 compiler,
/// before cc reports the failure of every unit at length: compiles a file
/// that only a C++17 compiler accepts, with cc's own output off.
fn check_compiler(build: &cc::Build, out_dir: &Path) {
    let probe = out_dir.join("varn_cxx17_probe.cpp");
    let written = std::fs::write(
        &probe,
        "#if __cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)\n\
         #error \"not C++17\"\n\
         #endif\n\
         int varn_cxx17_probe;\n",
    );
    let mut quiet = build.clone();
    quiet.cargo_metadata(false).cargo_warnings(false).cargo_output(false);
    let result = written
        .map_err(|error| error.to_string())
        .and_then(|()| quiet.clone().file(&probe).try_compile_intermediates().map_err(|error| error.to_string()));
    if let Err(error) = result {
        let compiler = quiet
            .try_get_compiler()
            .map(|tool| tool.path().display().to_string())
            .unwrap_or_else(|_| "none found".to_owned());
        eprintln!(
            "error: varn-derive needs a C++17 compiler (g++ or clang++, or MSVC on Windows); \
             set CXX to choose one"
        );
        eprintln!("  compiler tried: {compiler}");
        eprintln!("  {}", error.lines().next().unwrap_or_default());
        exit(1);
    }
}
