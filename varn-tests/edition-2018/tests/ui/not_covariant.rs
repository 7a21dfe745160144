// Types that are not covariant in their lifetime: shortening it would let
// a short-lived reference be written where a long-lived one is expected.
// The first error of each names the field, the second is the
// implementation's own.
use std::cell::Cell;

use varn::Varnable;

#[derive(Varnable)]
struct Shared<'a, T> {
    name: &'a str,
    cell: Cell<&'a T>,
}

#[derive(Varnable)]
struct Callback<'a> {
    f: fn(&'a u8),
}

#[derive(Varnable)]
struct Exclusive<'a>(u8, &'a mut &'a u8);

// Bounds that name the lifetime change nothing to that.
#[derive(Varnable)]
struct Bounded<'a, T: 'a + Clone>
where
    T: 'a,
{
    cell: Cell<&'a T>,
}

// The field that breaks covariance is named, not the one that only
// follows it through `Self`; a packed field is never referenced.
#[derive(Varnable)]
#[repr(packed)]
struct Packed<'a> {
    next: Option<Box<Self>>,
    parent: Option<&'a Self>,
    cell: Cell<&'a u8>,
}

// Fields left out by the configuration are left out of the check.
#[derive(Varnable)]
struct Configured<'a>(#[cfg(any())] Cell<&'a u8>, u8, #[cfg(not(any()))] Cell<&'a u8>);

macro_rules! declare {
    ($name:ident, $field:ident: $ty:ty) => {
        #[derive(Varnable)]
        struct $name<'a> {
            $field: $ty,
        }
    };
}

declare!(Declared, cell: Cell<&'a u8>);

fn main() {}
