use std::cell::Cell;
use varn::Varnable;

#[derive(Varnable)]
struct Counter<'a> {
    name: &'a str,
    hits: Cell<&'a u8>,
}

fn main() {}
