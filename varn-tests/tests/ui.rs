//! Compile-fail snapshots: what the user sees when the derive refuses a type.
//! Regenerate the `.stderr` files with `TRYBUILD=overwrite` and read them:
//! every diagnostic must point at the user's code.

#[test]
fn refused_types() {
    trybuild::TestCases::new().compile_fail("tests/ui/*.rs");
}
