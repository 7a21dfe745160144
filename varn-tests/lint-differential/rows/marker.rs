//! The marker: types that rustc takes to be invariant, checked field by
//! field instead.
use std::borrow::Cow;

use varn::Varnable;

/// What the marked types hold.
#[derive(Varnable, Debug, Clone)]
pub enum Tok<'a> {
    /// A word.
    Word(&'a str),
    /// A number.
    Number(i64),
}

//@ row: marker on a struct with a Cow of derived types
/// A struct under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct Query<'a, M> {
    /// Borrowed or owned tokens.
    pub tokens: Cow<'a, [Tok<'a>]>,
    /// Something owned.
    pub meta: M,
}

//@ row: marker on a tuple struct
/// A tuple struct under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct Tokens<'a>(pub Cow<'a, [Tok<'a>]>, pub Option<&'a str>);

//@ row: marker on an enum
/// An enum under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum Parsed<'a> {
    /// Tokens.
    Tokens(Cow<'a, [Tok<'a>]>),
    /// Text.
    Text {
        /// The text.
        text: Cow<'a, str>,
    },
    /// Nothing.
    Empty,
}

//@ row: marker on a packed struct
/// A packed struct under the marker.
#[derive(Varnable, Debug, Clone, Copy)]
#[varn(prove_covariance_manually)]
#[repr(C, packed)]
pub struct PackedMarked<'a> {
    /// A byte.
    pub tag: u8,
    /// A borrowed field.
    pub name: &'a str,
}

//@ row: marker after a derive attribute of its own
/// The marker after the derive, which has an attribute of its own.
#[derive(Debug)]
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Between<'a> {
    /// Borrowed or owned text.
    pub text: Cow<'a, str>,
}
