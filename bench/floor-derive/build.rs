//! Puts the table `TABLE: &[(&str, &str)]` (type name, impl text; sorted by
//! name) into OUT_DIR: the file VARN_FLOOR_TABLE names, or an empty table.

use std::path::PathBuf;

fn main() {
    println!("cargo:rerun-if-env-changed=VARN_FLOOR_TABLE");
    let out = PathBuf::from(std::env::var_os("OUT_DIR").expect("cargo sets OUT_DIR")).join("table.rs");
    let table = match std::env::var_os("VARN_FLOOR_TABLE") {
        Some(path) => {
            println!("cargo:rerun-if-changed={}", PathBuf::from(&path).display());
            std::fs::read_to_string(&path).expect("VARN_FLOOR_TABLE names an unreadable file")
        }
        None => "static TABLE: &[(&str, &str)] = &[];\n".to_owned(),
    };
    std::fs::write(out, table).expect("cannot write the table");
}
