// Raw forms the compiler refuses, and recovers from: its own errors only,
// none from the derive, which hands the identifiers back as it got them.
#![allow(non_camel_case_types)]

use varn::Varnable;

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Field<'a> {
    r#self: &'a u8,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
enum Variant<'a> {
    r#crate { r#super: &'a u8 },
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Type<'a> {
    x: &'a r#_,
}

#[derive(Varnable)]
struct Param<'a, r#self> {
    x: &'a r#self,
}

fn main() {}
