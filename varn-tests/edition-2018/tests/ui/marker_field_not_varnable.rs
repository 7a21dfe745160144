// With the marker each field is checked on its own, in its 'static form:
// fields that are not covariant, behind a reference or a `Cow` too, and
// fields of types without a `Varnable` implementation are refused.
use std::borrow::Cow;
use std::cell::Cell;

use varn::Varnable;

struct Opaque<'a>(&'a u8);

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Fields<'a> {
    cell: Cell<&'a u8>,
    exclusive: &'a mut &'a u8,
    opaque: Vec<Opaque<'a>>,
}

// Only the outer lifetime of these could be shortened.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Behind<'a> {
    shared_cell: &'a Cell<&'a u8>,
    cow_of_cells: Cow<'a, [Cell<&'a u8>]>,
}

// Each refusal points at the field's type, in a tuple variant too and
// whatever follows the type.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
enum Variants<'a> {
    Pair(Cell<&'a u8>, u8),
    Named { first: Cell<&'a u8>, last: u8 },
}

fn main() {}
