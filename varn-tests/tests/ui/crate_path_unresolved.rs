// A path that names no crate: rustc's own error, at the path the user wrote.
use varn::Varnable;

#[derive(Varnable)]
#[varn(crate = "missing::varn")]
struct InString<'a>(&'a u8);

#[derive(Varnable)]
#[varn(crate = missing::varn)]
struct Bare<'a>(&'a u8);

fn main() {}
