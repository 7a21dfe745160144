// `#[varn(crate = ...)]` takes a path, in a string or bare; anything else
// is an error at what was written, never a silent fall back to `::varn`.
use varn::Varnable;

#[derive(Varnable)]
#[varn(crate)]
struct NoValue<'a>(&'a u8);

#[derive(Varnable)]
#[varn(crate = 5)]
struct Number<'a>(&'a u8);

#[derive(Varnable)]
#[varn(crate = "not a path")]
struct Spaces<'a>(&'a u8);

#[derive(Varnable)]
#[varn(prove_covariance_manually, crate = facade::<T>)]
struct Generic<'a>(&'a u8);

#[derive(Varnable)]
#[varn(crate = "varn")]
#[varn(crate = varn)]
struct Twice<'a>(&'a u8);

fn main() {}
