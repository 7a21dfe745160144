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

//@ row: marker on a packed struct with a field lint allowed on its field
// rustc's derive(Clone) repeats the field types where the field's lint
// level does not reach: these types derive neither it nor `Copy`, and
// write the `Debug` that a packed type derives only when it is `Copy`.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
/// A packed struct under the marker whose field allows a lint on its type.
#[repr(C, packed)]
pub struct PackedLinted<'a> {
    /// A byte.
    pub tag: u8,
    /// A borrowed byte, in needless parentheses.
    #[allow(unused_parens)]
    pub byte: Option<&'a (u8)>,
}

impl std::fmt::Debug for PackedLinted<'_> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("PackedLinted")
    }
}

//@ row: marker on a packed struct with a field lint expected on its field
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
/// A packed struct under the marker whose field expects a lint on its type.
#[repr(C, packed)]
pub struct PackedExpected<'a, T> {
    /// A borrowed value, in needless parentheses.
    #[expect(unused_parens)]
    pub value: Option<&'a (T)>,
    /// A borrowed name.
    pub name: &'a str,
}

impl<T> std::fmt::Debug for PackedExpected<'_, T> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        f.write_str("PackedExpected")
    }
}

//@ row: marker with lints denied on fields
/// Lints denied on fields under the marker, whose types are copied into
/// the impl.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct DeniedOnFields<'a, T> {
    /// Every warning denied.
    #[deny(warnings)]
    pub tokens: Cow<'a, [Tok<'a>]>,
    /// Clippy's groups denied, on a field that uses the type parameter.
    #[deny(clippy::all, clippy::pedantic)]
    pub values: Vec<&'a T>,
    /// A lint that fires on types, forbidden.
    #[forbid(unused_parens)]
    pub byte: Option<&'a u8>,
}

//@ row: marker with lints denied on variants and their fields
/// Lints denied on variants and fields of an enum under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum DeniedOnVariants<'a, T> {
    /// Every warning denied on the variant.
    #[deny(warnings)]
    Tokens(Cow<'a, [Tok<'a>]>),
    /// On a field.
    Values {
        /// Clippy's groups denied.
        #[deny(clippy::all, clippy::pedantic)]
        values: Vec<&'a T>,
    },
}

//@ row: marker with lints denied and warned on the type
// Warnings denied on the type make clippy's restriction lints errors.
//@ not-in: clippy-restriction
/// Lints denied and warned on a type under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[deny(warnings, clippy::all)]
#[warn(clippy::pedantic, unused_qualifications)]
pub struct DeniedOnType<'a, T> {
    /// Borrowed or owned tokens.
    pub tokens: Cow<'a, [Tok<'a>]>,
    /// A field that uses the type parameter.
    pub values: Option<Vec<&'a T>>,
}

//@ row: marker with a lint allowed on the type and on a field
/// The same lint allowed on the type and on a field, under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[allow(unused_parens)]
pub struct AllowedOnTypeAndField<'a> {
    /// Borrowed or owned tokens.
    pub tokens: Cow<'a, [Tok<'a>]>,
    /// A borrowed byte, in needless parentheses.
    #[allow(unused_parens)]
    pub byte: Option<&'a (u8)>,
}

//@ row: marker with a lint allowed on two variants
/// The same lint allowed on two variants, under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum AllowedOnTwoVariants<'a> {
    /// Borrowed or owned tokens.
    #[allow(unused_parens)]
    Tokens(Cow<'a, [(Tok<'a>)]>),
    /// A borrowed byte, in needless parentheses.
    #[allow(unused_parens)]
    Byte(Option<&'a (u8)>),
}

//@ row: marker with a lint allowed on a variant and on its field
/// The same lint allowed on a variant and on its field, under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum AllowedOnVariantAndField<'a> {
    /// A borrowed byte, in needless parentheses.
    #[allow(unused_parens)]
    Byte {
        /// The byte.
        #[allow(unused_parens)]
        byte: Option<&'a (u8)>,
    },
    /// Borrowed or owned tokens.
    Tokens(Cow<'a, [Tok<'a>]>),
}

//@ row: marker with lints allowed on two fields, one attribute each
/// Different lints allowed in one attribute on two fields, which share one
/// of them, under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct AllowedInOneAttribute<'a> {
    /// A borrowed byte, in needless parentheses.
    #[allow(unused_parens, clippy::option_option)]
    pub byte: Option<&'a (u8)>,
    /// Maybe a borrowed byte, in needless parentheses.
    #[allow(clippy::option_option, unused_parens)]
    pub maybe: Option<Option<&'a (u8)>>,
}

//@ row: marker with lint levels that give reasons
/// Lint levels with reasons on the type and its fields, under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[expect(clippy::option_option, reason = "absent and unknown differ")]
pub struct Reasoned<'a, T> {
    /// Maybe a borrowed byte, maybe unknown.
    pub byte: Option<Option<&'a u8>>,
    /// A borrowed value, in needless parentheses.
    #[allow(unused_parens, reason = "kept as written")]
    pub value: Option<&'a (T)>,
    /// A boxed borrowed value.
    #[expect(clippy::redundant_allocation, reason = "kept as written")]
    pub boxed: Box<&'a T>,
    /// Borrowed or owned tokens.
    pub tokens: Cow<'a, [Tok<'a>]>,
}
