// Under the marker, a field that uses a type parameter puts its bound on
// the implementation; a type argument that fails it is shown at the field.
// The field holds a slice, not a `Vec`: rustc points at the definition of a
// struct whose bound fails, and quotes it from std's sources wherever the
// toolchain has them (rustup's rust-src); the snapshot must read the same
// with and without them.
use std::cell::Cell;

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Holder<'a, T> {
    name: &'a str,
    items: &'a [T],
}

fn lend<'s>(holder: &'s Holder<'static, Cell<u8>>) -> &'s Holder<'s, Cell<u8>> {
    holder.transform()
}

fn main() {}
