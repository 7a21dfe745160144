//! Compiles the C++ generator in `core/` into the static library the bridge
//! links.
//!
//! What the derive runs lives in three folders, by phase: the syntax (tokens,
//! tree, walker, the parser of items, types and paths, and in `syntax/expr`
//! the expressions that array lengths and const arguments hold), the
//! generator, and the wire form. `core/units.txt` lists them with how much
//! each is optimised, whatever the user's profile: the generator runs on every
//! derive of every build. Each folder is one translation unit, a file written
//! here that includes the folder's sources, its subfolders' too: the core's
//! headers and the standard ones they include (`<string>` alone is a good
//! part of a unit) are compiled once per unit, so compiling the sources one
//! by one would compile them again for each. The units still share the cores
//! of the machine: two cores finish the syntax on one and the other two on
//! the other at about the same time. `core/tooling` and `core/tests` are
//! built by CMake only (the lexer, the CLI's and the tests' pieces, the unit
//! tests) and are not part of the package.
//!
//! The units are compiled on scoped threads, each with a clone of one
//! `cc::Build`, rather than through cc's `parallel` feature: that feature
//! pulls `jobserver` and `libc` onto the critical path of every clean build.

use std::fmt::Write as _;
use std::path::{Path, PathBuf};
use std::process::exit;

/// One translation unit: a folder of `core/` and how much it is optimised.
struct Unit {
    folder: String,
    opt_level: String,
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=core/units.txt");
    let units = read_units();
    for unit in &units {
        println!("cargo:rerun-if-changed=core/{}", unit.folder);
    }
    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR"));

    let mut build = cc::Build::new();
    build
        .cpp(true)
        .std("c++17")
        // Debug information would only slow the build, and so would
        // warnings no user of the crate can act on: the CMake build checks
        // the core with every warning on.
        .debug(false)
        .warnings(false)
        .include("core");
    check_compiler(&build, &out_dir);
    // `g` is -Og, which only GCC and Clang have; elsewhere the unit gets 1.
    let has_og = build.get_compiler().is_like_gnu() || build.get_compiler().is_like_clang();

    let sources: Vec<(PathBuf, &str)> = units
        .iter()
        .map(|unit| {
            let level = if unit.opt_level == "g" && !has_og { "1" } else { &unit.opt_level };
            (write_unit(&unit.folder, &out_dir), level)
        })
        .collect();
    // Cargo's `-j`: the compiler processes are the build's jobs.
    let jobs = std::env::var("NUM_JOBS")
        .ok()
        .and_then(|jobs| jobs.parse().ok())
        .unwrap_or(1usize)
        .clamp(1, sources.len().max(1));
    let queue = std::sync::Mutex::new(sources.iter());
    let mut objects: Vec<PathBuf> = std::thread::scope(|scope| {
        let workers: Vec<_> = (0..jobs)
            .map(|_| {
                scope.spawn(|| {
                    let mut objects = Vec::new();
                    loop {
                        let next = queue.lock().map(|mut queue| queue.next());
                        let Ok(Some((source, level))) = next else {
                            return objects;
                        };
                        objects.extend(build.clone().opt_level_str(level).file(source).compile_intermediates());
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

/// The units of `core/units.txt`: a folder and an optimisation level a line,
/// `#` comments and blank lines aside.
fn read_units() -> Vec<Unit> {
    let text = std::fs::read_to_string("core/units.txt")
        .unwrap_or_else(|error| panic!("cannot read core/units.txt: {error}"));
    text.lines()
        .map(|line| line.split('#').next().unwrap_or_default())
        .filter_map(|line| {
            let mut words = line.split_whitespace();
            let folder = words.next()?;
            let opt_level = words.next().unwrap_or_else(|| panic!("core/units.txt: no level for {folder}"));
            Some(Unit { folder: folder.to_owned(), opt_level: opt_level.to_owned() })
        })
        .collect()
}

/// Writes the unit of one folder: an include of each of its sources, those
/// of its subfolders too, in path order. The includes are relative to
/// `core/`, which is on the include path, so the file holds no path of this
/// machine.
fn write_unit(unit: &str, out_dir: &Path) -> PathBuf {
    let mut sources = Vec::new();
    collect_sources(unit, &mut sources);
    sources.sort();
    let mut text = String::new();
    for source in &sources {
        let _ = writeln!(text, "#include \"{source}\"");
    }
    let path = out_dir.join(format!("varn_{}.cpp", unit.replace('/', "_")));
    std::fs::write(&path, text).unwrap_or_else(|error| panic!("cannot write {}: {error}", path.display()));
    path
}

/// The `.cpp` files under `core/FOLDER`, as paths relative to `core/`.
fn collect_sources(folder: &str, sources: &mut Vec<String>) {
    let path = Path::new("core").join(folder);
    let entries = std::fs::read_dir(&path).unwrap_or_else(|error| panic!("cannot read {}: {error}", path.display()));
    for entry in entries.filter_map(Result::ok) {
        let Ok(name) = entry.file_name().into_string() else { continue };
        let relative = format!("{folder}/{name}");
        if entry.file_type().is_ok_and(|kind| kind.is_dir()) {
            collect_sources(&relative, sources);
        } else if name.ends_with(".cpp") {
            sources.push(relative);
        }
    }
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
