use std::borrow::Cow;
use varn::Varnable;

struct Opaque<'a>(&'a str);

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Query<'a> {
    words: Cow<'a, [&'a str]>,
    extra: Opaque<'a>,
}

fn main() {}
