//! Compile-fail snapshots of the derive's refusals in edition 2018, the
//! edition of this crate's manifest, which trybuild gives the project it
//! compiles them in. Each fixture is one of `varn-tests/tests/ui` under the
//! same name; `varn-tests/tests/editions.rs` checks that each snapshot says
//! what that one says. Regenerate the `.stderr` files with
//! `TRYBUILD=overwrite`.

#[test]
fn refused_types() {
    let cases = trybuild::TestCases::new();
    cases.pass("tests/edition/witness.rs");
    cases.compile_fail("tests/ui/*.rs");
}
