// Enums: the first error names the field, in tuple and named variants,
// past the variants and fields the configuration leaves out.
use std::cell::{Cell, RefCell};

use varn::Varnable;

#[derive(Varnable)]
enum Tuple<'a> {
    Empty,
    Word(&'a str),
    Shared(u8, Cell<&'a u8>),
}

#[derive(Varnable)]
enum Named<'a> {
    Text { text: &'a str },
    Cache { hits: u32, cache: RefCell<Vec<&'a str>> },
}

#[derive(Varnable)]
enum Configured<'a> {
    #[cfg(any())]
    Gone(Cell<&'a u8>),
    Pair(#[cfg(any())] Cell<&'a u8>, Option<&'a str>, Cell<&'a u8>),
}

fn main() {}
