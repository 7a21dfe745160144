//! The translation units of `core/units.txt`, and the files written for them.

use crate::refusal::Refusal;
use std::fmt::Write as _;
use std::path::{Path, PathBuf};

/// A line of `core/units.txt`: the folders of `core/` that one unit
/// compiles (joined by `+`), how much it is optimised, and the files (paths
/// relative to `core/`) that start a unit of their own in a wide build.
pub struct Line {
    pub folders: Vec<String>,
    pub opt_level: String,
    pub splits: Vec<String>,
}

/// What level `g` adds to -Og with GCC: inlining small functions, which
/// -Og leaves as calls. The core's per-token loops call many (a string's
/// size, a vector's end), and inlined they run about as fast as at -O1,
/// where the unit compiles no slower than at -Og alone. Clang ignores it
/// (warnings are off), and takes -Og as -O1.
pub const G_INLINING: &str = "-finline-small-functions";

/// One translation unit as written: a file in OUT_DIR that includes some of
/// the folders' sources.
pub struct Unit {
    pub source: PathBuf,
    pub opt_level: String,
}

/// The lines of `core/units.txt`, `#` comments and blank lines aside.
pub fn read_lines() -> Result<Vec<Line>, Refusal> {
    let text = match std::fs::read_to_string("core/units.txt") {
        Ok(text) => text,
        Err(error) => return Err(Refusal::io("read", Path::new("core/units.txt"), &error)),
    };
    let mut lines = Vec::new();
    for line in text.lines() {
        let line = line.split('#').next().unwrap_or_default();
        let mut words = line.split_whitespace();
        let Some(folders) = words.next() else { continue };
        let Some(opt_level) = words.next() else {
            return Err(Refusal::units_list(&format!("no optimisation level after {folders}")));
        };
        let folders = folders.split('+').map(str::to_owned).collect();
        let splits = words.map(str::to_owned).collect();
        lines.push(Line { folders, opt_level: opt_level.to_owned(), splits });
    }
    Ok(lines)
}

/// Writes the units of the lines for `jobs` compiler processes at once:
/// one unit a line; with one job, lines that follow each other at one
/// optimisation level as one unit, since each unit compiles the headers
/// again; with jobs enough for every piece, the lines split where
/// `core/units.txt` says.
pub fn write_units(lines: &[Line], jobs: usize, out_dir: &Path) -> Result<Vec<Unit>, Refusal> {
    /// A unit before it is written: its file's stem, sources and level.
    struct Run<'a> {
        name: String,
        sources: Vec<String>,
        opt_level: &'a str,
    }
    let pieces: usize = lines.iter().map(|line| line.splits.len() + 1).sum();
    let split = jobs >= pieces;
    let mut runs: Vec<Run> = Vec::new();
    for line in lines {
        let mut sources = Vec::new();
        for folder in &line.folders {
            let mut folder_sources = Vec::new();
            collect_sources(folder, &mut folder_sources)?;
            folder_sources.sort();
            sources.append(&mut folder_sources);
        }
        let starts: &[String] = if split { &line.splits } else { &[] };
        let stem = format!("varn_{}", line.folders.join("_").replace('/', "_"));
        let line_pieces = split_at(&line.folders, sources, starts)?;
        let count = line_pieces.len();
        for (index, piece) in line_pieces.into_iter().enumerate() {
            match runs.last_mut() {
                Some(last) if jobs <= 1 && last.opt_level == line.opt_level => {
                    last.name = "varn_core".to_owned();
                    last.sources.extend(piece);
                }
                _ => {
                    let name = if count == 1 { stem.clone() } else { format!("{stem}_{}", index + 1) };
                    runs.push(Run { name, sources: piece, opt_level: &line.opt_level });
                }
            }
        }
    }
    let mut units = Vec::new();
    for run in runs {
        let source = out_dir.join(format!("{}.cpp", run.name));
        write_unit(&run.sources, &source)?;
        units.push(Unit { source, opt_level: run.opt_level.to_owned() });
    }
    Ok(units)
}

/// The sources of a line in runs, a new run at each of `starts` (paths
/// relative to `core/`).
fn split_at(folders: &[String], sources: Vec<String>, starts: &[String]) -> Result<Vec<Vec<String>>, Refusal> {
    for start in starts {
        if !sources.contains(start) {
            let folders = folders.iter().map(|folder| format!("core/{folder}")).collect::<Vec<_>>().join(" or ");
            return Err(Refusal::units_list(&format!("{start} is not a source of {folders}")));
        }
    }
    let mut pieces = Vec::new();
    let mut piece = Vec::new();
    for source in sources {
        if starts.contains(&source) && !piece.is_empty() {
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
