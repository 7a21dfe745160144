// Under the marker, a packed struct and a recursive one are still refused
// when a field is not covariant: at that field.
use std::cell::Cell;

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
#[repr(packed)]
struct Packed<'a> {
    tag: u8,
    cell: Cell<&'a u8>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct List<'a> {
    cell: Cell<&'a u8>,
    next: Option<Box<Self>>,
}

fn main() {}
