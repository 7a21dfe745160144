// The compiler recovers from a syntax error inside the struct and still
// runs the derive on the original tokens; the derive's own error must then
// point at the same offending token (`is`), not at the derive.
extern crate varn;

use varn::Varnable;

#[derive(Varnable)]
struct Broken<'a> {
    name: &'a str,
    bytes: [u8; 1 is 1],
}

fn main() {}
