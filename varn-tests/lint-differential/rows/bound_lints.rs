//! Lints that fire in bounds, which the impl repeats: an unnecessary
//! qualification, and a bound on a crate-private trait.
//!
//! The qualified bounds derive `Varnable` alone: clippy's
//! `std_instead_of_core` reports a bound's `std` path once for each derive
//! the type has, whichever derives they are (`Debug, Clone` twice), so
//! that beside other derives the count would tell how many there are.
#![warn(unused_qualifications)]
use varn::Varnable;

/// A trait seen only inside the crate.
pub(crate) trait Hidden: std::fmt::Debug {}

/// A type that is `Hidden`.
#[derive(Debug)]
pub(crate) struct Shown;

impl Hidden for Shown {}

/// `Debug` written out for a type that derives nothing else, so that no
/// lint asks for one.
macro_rules! shown_as_its_name {
    ($name:ident) => {
        impl<T: Clone> std::fmt::Debug for $name<'_, T> {
            fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
                f.write_str(stringify!($name))
            }
        }
    };
}

/// Keeps `Shown` in use.
pub fn shown() -> impl std::fmt::Debug {
    Shown
}

//@ row: qualified bound, allowed on the struct
#[derive(Varnable)]
/// A bound with an unnecessary qualification, where the user allows it.
#[allow(unused_qualifications)]
pub struct Qualified<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}
shown_as_its_name!(Qualified);

//@ row: qualified bound, expected on the struct
#[derive(Varnable)]
/// A bound with an unnecessary qualification, where the user expects it.
#[expect(unused_qualifications)]
pub struct QualifiedExpected<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}
shown_as_its_name!(QualifiedExpected);

//@ row: qualified bound, nothing allowed
//@ not-in: deny-warnings forbid
#[derive(Varnable)]
/// A bound with an unnecessary qualification.
pub struct QualifiedWarned<'a, T: std::clone::Clone> {
    /// A borrowed value.
    pub x: &'a T,
}
shown_as_its_name!(QualifiedWarned);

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
