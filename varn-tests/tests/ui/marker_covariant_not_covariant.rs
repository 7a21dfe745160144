// `#[varn(covariant)]` has the compiler prove a field covariant, and each
// of these is not: the compiler refuses each at the field, with its
// variance note.
use std::borrow::Cow;
use std::cell::Cell;

use varn::Varnable;

trait Tr<'a> {
    type X;
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Cells<'a> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    cell: &'a Cell<&'a u8>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Exclusive<'a> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    exclusive: &'a mut &'a u8,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Raw<'a> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    raw: *mut &'a u8,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Callback<'a> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    callback: &'a fn(&'a u8),
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Object<'a> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    object: &'a dyn Tr<'a, X = u8>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Projected<'a, T: Tr<'a>> {
    words: Cow<'a, [&'a str]>,
    #[varn(covariant)]
    projected: &'a <T as Tr<'a>>::X,
}

fn main() {}
