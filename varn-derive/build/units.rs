//! The translation units of `core/units.txt`, and the files written for them.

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
pub fn read_folders() -> Vec<Folder> {
    let text = std::fs::read_to_string("core/units.txt")
        .unwrap_or_else(|error| panic!("cannot read core/units.txt: {error}"));
    text.lines()
        .map(|line| line.split('#').next().unwrap_or_default())
        .filter_map(|line| {
            let mut words = line.split_whitespace();
            let name = words.next()?.to_owned();
            let opt_level = words.next().unwrap_or_else(|| panic!("core/units.txt: no level for {name}"));
            Some(Folder { opt_level: opt_level.to_owned(), splits: words.map(str::to_owned).collect(), name })
        })
        .collect()
}

/// Writes the units of the folders: each folder whole, or split where
/// `core/units.txt` says when `jobs` can compile every piece at once.
pub fn write_units(folders: &[Folder], jobs: usize, out_dir: &Path) -> Vec<Unit> {
    let pieces: usize = folders.iter().map(|folder| folder.splits.len() + 1).sum();
    let split = jobs >= pieces;
    let mut units = Vec::new();
    for folder in folders {
        let mut sources = Vec::new();
        collect_sources(&folder.name, &mut sources);
        sources.sort();
        let starts: &[String] = if split { &folder.splits } else { &[] };
        let stem = format!("varn_{}", folder.name.replace('/', "_"));
        let pieces = split_at(&folder.name, sources, starts);
        for (index, piece) in pieces.iter().enumerate() {
            let name = if pieces.len() == 1 { format!("{stem}.cpp") } else { format!("{stem}_{}.cpp", index + 1) };
            let source = write_unit(piece, &out_dir.join(name));
            units.push(Unit { source, opt_level: folder.opt_level.clone() });
        }
    }
    units
}

/// The sources of a folder in runs, a new run at each of `starts` (file
/// names relative to the folder).
fn split_at(folder: &str, sources: Vec<String>, starts: &[String]) -> Vec<Vec<String>> {
    let starts: Vec<String> = starts.iter().map(|file| format!("{folder}/{file}")).collect();
    if let Some(missing) = starts.iter().find(|start| !sources.contains(start)) {
        panic!("core/units.txt: {missing} is not a source of core/{folder}");
    }
    let mut pieces: Vec<Vec<String>> = vec![Vec::new()];
    for source in sources {
        if starts.contains(&source) && pieces.last().is_some_and(|piece| !piece.is_empty()) {
            pieces.push(Vec::new());
        }
        pieces.last_mut().expect("one piece at least").push(source);
    }
    pieces
}

/// Writes a unit: an include of each source. The includes are relative to
/// `core/`, which is on the include path, so the file holds no path of this
/// machine.
fn write_unit(sources: &[String], path: &Path) -> PathBuf {
    let mut text = String::new();
    for source in sources {
        let _ = writeln!(text, "#include \"{source}\"");
    }
    std::fs::write(path, text).unwrap_or_else(|error| panic!("cannot write {}: {error}", path.display()));
    path.to_owned()
}

/// The `.cpp` files under `core/FOLDER`, its subfolders' too, as paths
/// relative to `core/`.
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
