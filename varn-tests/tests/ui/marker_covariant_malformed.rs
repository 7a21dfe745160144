// A field's `#[varn(...)]` takes `covariant` alone, and `covariant` cannot
// prove a `Cow` whose borrowed type holds the lifetime.
use std::borrow::Cow;

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Unknown<'a> {
    #[varn(covariant = true)]
    words: Vec<&'a str>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Twice<'a> {
    #[varn(covariant, covariant)]
    words: Vec<&'a str>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Tokens<'a> {
    #[varn(covariant)]
    words: Cow<'a, [&'a str]>,
}

fn main() {}
