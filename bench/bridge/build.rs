//! Compiles the core much as varn-derive's build script does (C++17, no
//! debug information), here as one unit of every folder of core/units.txt at
//! -O1, plus the bench entry points of echo.cpp and the full-record output
//! encoder they call.

use std::fmt::Write as _;
use std::path::{Path, PathBuf};

fn main() {
    let core = PathBuf::from("../../varn-derive/core");
    println!("cargo:rerun-if-changed={}", core.display());
    println!("cargo:rerun-if-changed=echo.cpp");
    let mut sources = Vec::new();
    for folder in unit_folders(&core) {
        collect_sources(&core, &folder, &mut sources);
    }
    sources.sort();
    let mut unit = String::new();
    for source in &sources {
        let _ = writeln!(unit, "#include \"{source}\"");
    }
    let _ = writeln!(unit, "#include \"tooling/wire_encoders.cpp\"");
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR")).join("core_unit.cpp");
    std::fs::write(&out, unit).expect("cannot write the unit");
    cc::Build::new()
        .cpp(true)
        .std("c++17")
        .opt_level(1)
        .debug(false)
        .include(&core)
        .file(&out)
        .file("echo.cpp")
        .compile("varn_core_bench");
}

/// The folders of `core/units.txt`, the first word of each line that is not
/// a comment, split at its `+`: what the crate ships, as its build script
/// reads it.
fn unit_folders(core: &Path) -> Vec<String> {
    let text = std::fs::read_to_string(core.join("units.txt")).expect("varn-derive/core/units.txt is missing");
    text.lines()
        .filter_map(|line| line.split('#').next()?.split_whitespace().next())
        .flat_map(|folders| folders.split('+'))
        .map(str::to_owned)
        .collect()
}

/// The `.cpp` files under `core/FOLDER`, its subfolders' too, as paths
/// relative to `core/`.
fn collect_sources(core: &Path, folder: &str, sources: &mut Vec<String>) {
    let entries = std::fs::read_dir(core.join(folder)).expect("varn-derive/core is missing a folder of units.txt");
    for entry in entries.filter_map(Result::ok) {
        let Ok(name) = entry.file_name().into_string() else { continue };
        let relative = format!("{folder}/{name}");
        if entry.file_type().is_ok_and(|kind| kind.is_dir()) {
            collect_sources(core, &relative, sources);
        } else if name.ends_with(".cpp") && !sources.contains(&relative) {
            sources.push(relative);
        }
    }
}
