// Under the marker, a field that uses a type parameter puts its bound on
// the implementation; a type argument that fails it is shown at the field.
use std::cell::Cell;

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Holder<'a, T> {
    name: &'a str,
    items: Vec<&'a T>,
}

fn lend<'s>(holder: &'s Holder<'static, Cell<u8>>) -> &'s Holder<'s, Cell<u8>> {
    holder.transform()
}

fn main() {}
