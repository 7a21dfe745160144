//! Compiles the core much as varn-derive's build script does (C++17, no
//! debug information), here as one unit of all its folders at -O1, plus the
//! bench entry points of echo.cpp and the full-record output encoder they
//! call.

use std::fmt::Write as _;
use std::path::PathBuf;

const PHASES: &[&str] = &["syntax", "syntax/expr", "derive", "wire"];

fn main() {
    let core = PathBuf::from("../../varn-derive/core");
    println!("cargo:rerun-if-changed={}", core.display());
    println!("cargo:rerun-if-changed=echo.cpp");
    let mut unit = String::new();
    for phase in PHASES {
        let mut sources: Vec<String> = std::fs::read_dir(core.join(phase))
            .expect("varn-derive/core is missing")
            .filter_map(|entry| entry.ok()?.file_name().into_string().ok())
            .filter(|name| name.ends_with(".cpp"))
            .collect();
        sources.sort();
        for source in sources {
            let _ = writeln!(unit, "#include \"{phase}/{source}\"");
        }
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
