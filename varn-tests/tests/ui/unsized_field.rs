// An unsized last field, a trait object with the type's lifetime: the type
// cannot be `Varnable`, which is `Sized`, and rustc says so first.
use varn::Varnable;

trait Erased<'a> {}

#[derive(Varnable)]
struct Holder<'a> {
    name: &'a str,
    last: dyn Erased<'a> + 'a,
}

fn main() {}
