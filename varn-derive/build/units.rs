//! The translation units of `core/units.txt`, and the files written for them.

use crate::refusal::Refusal;
use std::fmt::Write as _;
use std::path::{Path, PathBuf};

/// A line of `core/units.txt`: a folder of `core/`, how much it is
/// optimised, and the files that start a unit of their own in a wide build.
pub struct Folder {
    pub name: String,
    pub opt_level: String,
    pub splits: Vec<String>,
}

/// One translation unit as written: a file in OUT_DIR that includes some of
/// a folder's sources.
pub struct Unit {
    pub source: PathBuf,
    pub opt_level: String,
}

/// The lines of `core/units.txt`, `#` comments and blank lines aside.
pub fn read_folders() -> Result<Vec<Folder>, Refusal> {
    let text = match std::fs::read_to_string("core/units.txt") {
        Ok(text) => text,
        Err(error) => return Err(Refusal::io("read", Path::new("core/units.txt"), &error)),
    };
    let mut folders = Vec::new();
    for line in text.lines() {
        let line = line.split('#').next().unwrap_or_default();
        let mut words = line.split_whitespace();
        let Some(name) = words.next() else { continue };
        let Some(opt_level) = words.next() else {
            return Err(Refusal::units_list(&format!("no optimisation level after {name}")));
        };
        let mut splits = Vec::new();
        for file in words {
            splits.push(file.to_owned());
        }
        folders.push(Folder { name: name.to_owned(), opt_level: opt_level.to_owned(), splits });
    }
    Ok(folders)
}

/// Writes the units of the folders: each folder whole, or split where
/// `core/units.txt` says when `jobs` can compile every piece at once.
pub fn write_units(folders: &[Folder], jobs: usize, out_dir: &Path) -> Result<Vec<Unit>, Refusal> {
    let mut pieces = 0;
    for folder in folders {
        pieces += folder.splits.len() + 1;
    }
    let split = jobs >= pieces;
    let mut units = Vec::new();
    for folder in folders {
        let mut sources = Vec::new();
        collect_sources(&folder.name, &mut sources)?;
        sources.sort();
        let starts: &[String] = if split { &folder.splits } else { &[] };
        let stem = format!("varn_{}", folder.name.replace('/', "_"));
        let pieces = split_at(&folder.name, sources, starts)?;
        for (index, piece) in pieces.iter().enumerate() {
            let name = if pieces.len() == 1 { format!("{stem}.cpp") } else { format!("{stem}_{}.cpp", index + 1) };
            let source = out_dir.join(name);
            write_unit(piece, &source)?;
            units.push(Unit { source, opt_level: folder.opt_level.clone() });
        }
    }
    Ok(units)
}

/// The sources of a folder in runs, a new run at each of `starts` (file
/// names relative to the folder).
fn split_at(folder: &str, sources: Vec<String>, starts: &[String]) -> Result<Vec<Vec<String>>, Refusal> {
    let mut paths = Vec::new();
    for file in starts {
        let path = format!("{folder}/{file}");
        if !sources.contains(&path) {
            return Err(Refusal::units_list(&format!("{path} is not a source of core/{folder}")));
        }
        paths.push(path);
    }
    let mut pieces = Vec::new();
    let mut piece = Vec::new();
    for source in sources {
        if paths.contains(&source) && !piece.is_empty() {
            pieces.push(std::mem::take(&mut piece));
        }
        piece.push(source);
    }
    pieces.push(piece);
    Ok(pieces)
}

/// Writes a unit: an include of each source. The includes are relative to
/// `core/`, which is on the include path, so the file holds no path of this
/// machine.
fn write_unit(sources: &[String], path: &Path) -> Result<(), Refusal> {
    let mut text = String::new();
    for source in sources {
        let _ = writeln!(text, "#include \"{source}\"");
    }
    match std::fs::write(path, text) {
        Ok(()) => Ok(()),
        Err(error) => Err(Refusal::io("write", path, &error)),
    }
}

/// The `.cpp` files under `core/FOLDER`, its subfolders' too, as paths
/// relative to `core/`.
fn collect_sources(folder: &str, sources: &mut Vec<String>) -> Result<(), Refusal> {
    let path = Path::new("core").join(folder);
    let entries = match std::fs::read_dir(&path) {
        Ok(entries) => entries,
        Err(error) => return Err(Refusal::io("read", &path, &error)),
    };
    for entry in entries.flatten() {
        let Ok(name) = entry.file_name().into_string() else { continue };
        let relative = format!("{folder}/{name}");
        if matches!(entry.file_type(), Ok(kind) if kind.is_dir()) {
            collect_sources(&relative, sources)?;
        } else if name.ends_with(".cpp") {
            sources.push(relative);
        }
    }
    Ok(())
}
