// Types that are not covariant in their lifetime: shortening it would let
// a short-lived reference be written where a long-lived one is expected.
use std::cell::Cell;

use varn::Varnable;

#[derive(Varnable)]
struct Shared<'a, T> {
    cell: Cell<&'a T>,
}

#[derive(Varnable)]
struct Callback<'a> {
    f: fn(&'a u8),
}

#[derive(Varnable)]
struct Exclusive<'a> {
    slot: &'a mut &'a u8,
}

// Bounds that name the lifetime change nothing to that.
#[derive(Varnable)]
struct Bounded<'a, T: 'a + Clone>
where
    T: 'a,
{
    cell: Cell<&'a T>,
}

fn main() {}
