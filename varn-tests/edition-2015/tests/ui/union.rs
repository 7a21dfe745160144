extern crate varn;

use varn::Varnable;

#[derive(Varnable)]
union Bits {
    int: u32,
    float: f32,
}

fn main() {}
