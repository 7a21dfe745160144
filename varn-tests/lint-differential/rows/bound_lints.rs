//! Lints that fire in bounds, which the impl repeats: an unnecessary
//! qualification, and a bound on a crate-private trait.
#![warn(unused_qualifications)]
use varn::Varnable;

/// A trait seen only inside the crate.
pub(crate) trait Hidden: std::fmt::Debug {}

/// A type that is `Hidden`.
#[derive(Debug)]
pub(crate) struct Shown;

impl Hidden for Shown {}

/// Keeps `Shown` in use.
pub fn shown() -> impl std::fmt::Debug {
    Shown
}

//@ row: qualified bound, allowed on the struct
/// A bound with an unnecessary qualification, where the user allows it.
#[derive(Varnable, Debug, Clone)]
#[allow(unused_qualifications)]
pub struct Qualified<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: qualified bound, expected on the struct
// rustc's own derive(Debug) repeats the bound where the `#[expect]` does
// not reach, so that it warns once without this derive too.
//@ not-in: deny-warnings
/// A bound with an unnecessary qualification, where the user expects it.
#[derive(Varnable, Debug, Clone)]
#[expect(unused_qualifications)]
pub struct QualifiedExpected<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: qualified bound, nothing allowed
//@ not-in: deny-warnings forbid
/// A bound with an unnecessary qualification.
#[derive(Varnable, Debug, Clone)]
pub struct QualifiedWarned<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: bound on a crate-private trait, allowed on the struct
/// A bound on a trait more private than the type, where the user allows
/// it.
#[derive(Varnable, Debug)]
#[allow(private_bounds)]
pub struct PrivateBound<'a, T: Hidden> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: bound on a crate-private trait, nothing allowed
//@ not-in: deny-warnings forbid
/// A bound on a trait more private than the type.
#[derive(Varnable, Debug)]
pub struct PrivateBoundWarned<'a, T: Hidden> {
    /// A borrowed value.
    pub x: &'a T,
}
