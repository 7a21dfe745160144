// The std types that are not covariant stay refused under the marker, held
// directly or inside a std container that has an implementation.
use std::cell::{Cell, RefCell};
use std::collections::HashMap;
use std::sync::Mutex;

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Held<'a> {
    cell: Cell<&'a str>,
    ref_cell: RefCell<&'a str>,
    mutex: Mutex<&'a str>,
    callback: fn(&'a str),
    cells: HashMap<&'a str, Cell<&'a str>>,
}

fn main() {}
