// Under the marker, fields that hold the lifetime other than covariantly,
// however a reference wraps them: none is covariant by its form, so each
// still needs an implementation, which none has. An associated type's
// needs one too: through a type parameter, that makes the implementation's
// bound, which a use with a type whose `X` holds the lifetime in a `Cell`
// does not meet.
use std::borrow::Cow;
use std::cell::Cell;

use varn::Varnable;

trait Tr<'a> {
    type X;
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Shapes<'a> {
    words: Cow<'a, [&'a str]>,
    cell: &'a Cell<&'a u8>,
    exclusive: &'a mut &'a u8,
    raw: *mut &'a u8,
    callback: &'a fn(&'a u8),
    object: &'a dyn Tr<'a, X = u8>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Projected<'a, T: Tr<'a>> {
    words: Cow<'a, [&'a str]>,
    projected: &'a <T as Tr<'a>>::X,
}

struct Celled;

impl<'a> Tr<'a> for Celled {
    type X = Cell<&'a u8>;
}

fn lend<'s>(p: &'s Projected<'static, Celled>) -> &'s Projected<'s, Celled> {
    p.transform()
}

fn main() {}
