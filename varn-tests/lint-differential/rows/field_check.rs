//! Types whose fields the field check covers: fields that name the
//! lifetime and are not covariant by their form alone, in every shape and
//! beside every kind of parameter, with lint levels on the type and on its
//! fields.
use std::borrow::Cow;
// Named by its import in bounds: clippy reports a `std` path in a bound
// once for each derive (see bound_lints.rs).
use std::fmt::Debug;

use varn::Varnable;

//@ row: checked fields in a named struct
/// Fields the field check covers, and one it leaves out.
#[derive(Varnable, Debug, Clone)]
pub struct Checked<'a> {
    /// Borrowed names.
    pub names: Vec<&'a str>,
    /// Maybe a borrowed byte.
    pub byte: Option<&'a u8>,
    /// Borrowed or owned text.
    pub text: Cow<'a, str>,
    /// Covariant by its form.
    pub name: &'a str,
}

//@ row: checked fields in a tuple struct
/// A tuple struct whose fields the field check covers.
#[derive(Varnable, Debug, Clone)]
pub struct CheckedTuple<'a>(pub Vec<&'a str>, pub u8, pub Option<&'a [u8]>);

//@ row: enum with one variant
/// An enum with one variant, whose match needs no other arm.
#[derive(Varnable, Debug, Clone)]
pub enum Single<'a> {
    /// The only variant.
    Only(Vec<&'a str>, Option<&'a u8>),
}

//@ row: enum with one named variant
/// An enum with one named variant.
#[derive(Varnable, Debug, Clone)]
pub enum SingleNamed<'a> {
    /// The only variant.
    Only {
        /// Borrowed names.
        names: Vec<&'a str>,
    },
}

//@ row: enum with one checked variant among others
/// An enum one of whose variants has fields the field check covers.
#[derive(Varnable, Debug, Clone)]
pub enum OneChecked<'a> {
    /// Checked.
    Names(Vec<&'a str>),
    /// Covariant by its form.
    Name(&'a str),
    /// Nothing.
    Empty,
}

//@ row: enum with an uninhabited variant
/// An enum with a variant that can hold no value.
#[derive(Varnable, Debug, Clone)]
pub enum WithNever<'a> {
    /// Checked.
    Names(Vec<&'a str>),
    /// No value.
    Never(std::convert::Infallible),
}

//@ row: enum with a field naming `Self` and another checked field
/// An enum whose fields name `Self`, which the field check takes in a
/// second match.
#[derive(Varnable, Debug, Clone)]
pub enum Tree<'a> {
    /// A node.
    Node {
        /// Its label.
        label: Option<&'a str>,
        /// Its children, each with a name.
        children: Vec<(&'a str, Self)>,
    },
    /// A leaf.
    Leaf(Vec<&'a u8>),
}

//@ row: enum of one variant with a field naming `Self`
/// An enum of one variant whose field names `Self`.
#[derive(Varnable, Debug, Clone)]
pub enum Chain<'a> {
    /// A link.
    Link(Vec<&'a u8>, Option<Box<(&'a str, Self)>>),
}

//@ row: struct with a field naming `Self`
/// A struct whose field names `Self`.
#[derive(Varnable, Debug, Clone)]
pub struct Node<'a> {
    /// The label.
    pub label: Option<&'a str>,
    /// The children.
    pub children: Vec<(&'a str, Self)>,
}

//@ row: packed struct with checked fields
/// A packed struct whose fields the field check covers.
#[derive(Varnable, Debug, Clone, Copy)]
#[repr(C, packed)]
pub struct PackedChecked<'a> {
    /// A byte.
    pub tag: u8,
    /// Maybe a borrowed byte.
    pub byte: Option<&'a u8>,
    /// Borrowed bytes.
    pub pair: [&'a u8; 2],
}

//@ row: packed tuple struct with a checked field
/// A packed tuple struct whose field the field check covers.
#[derive(Varnable, Debug, Clone, Copy)]
#[repr(C, packed)]
pub struct PackedTuple<'a>(pub u16, pub Option<&'a str>);

//@ row: lints denied and warned on checked fields
/// Lint levels on fields the field check covers.
#[derive(Varnable, Debug, Clone)]
pub struct LevelsOnFields<'a> {
    /// Every warning denied.
    #[deny(warnings)]
    pub names: Vec<&'a str>,
    /// Clippy's groups denied and warned.
    #[deny(clippy::all)]
    #[warn(clippy::pedantic, clippy::nursery)]
    pub byte: Option<&'a u8>,
    /// A lint that fires on types, forbidden.
    #[forbid(unused_parens)]
    pub text: Cow<'a, str>,
}

//@ row: lints denied and warned on a variant and its checked field
/// Lint levels on a variant and on a field the field check covers.
#[derive(Varnable, Debug, Clone)]
pub enum LevelsOnVariants<'a> {
    /// Every warning denied.
    #[deny(warnings)]
    Names(Vec<&'a str>),
    /// On a field.
    Byte {
        /// Clippy's groups denied and warned.
        #[deny(clippy::all)]
        #[warn(clippy::pedantic)]
        byte: Option<&'a u8>,
    },
}

//@ row: lints denied and warned on a struct with checked fields
// Warnings denied on the type make clippy's restriction lints errors.
//@ not-in: clippy-restriction
/// Lint levels on a struct whose fields the field check covers.
#[derive(Varnable, Debug, Clone)]
#[deny(warnings, clippy::all)]
#[warn(clippy::pedantic, clippy::nursery, unused_qualifications)]
pub struct LevelsOnStruct<'a> {
    /// Borrowed names.
    pub names: Vec<&'a str>,
}

//@ row: lints denied and warned on an enum with checked fields
// Warnings denied on the type make clippy's restriction lints errors.
//@ not-in: clippy-restriction
/// Lint levels on an enum whose fields the field check covers.
#[derive(Varnable, Debug, Clone)]
#[deny(warnings, clippy::all)]
#[warn(clippy::pedantic, unused_qualifications)]
pub enum LevelsOnEnum<'a> {
    /// Borrowed names.
    Names(Vec<&'a str>),
    /// Maybe a borrowed byte.
    Byte(Option<&'a u8>),
}

//@ row: raw field names
/// Fields named by raw identifiers.
#[derive(Varnable, Debug, Clone)]
pub struct RawNames<'a> {
    /// A keyword in every edition.
    pub r#type: Vec<&'a str>,
    /// Another.
    pub r#match: Option<&'a u8>,
}

//@ row: raw field names in an enum
/// Variant fields named by raw identifiers.
#[derive(Varnable, Debug, Clone)]
pub enum RawNamesEnum<'a> {
    /// A variant.
    Named {
        /// A keyword in every edition.
        r#type: Vec<&'a str>,
        /// Another.
        r#fn: Option<&'a u8>,
    },
}

//@ row: fields named by later editions' keywords
//@ editions: 2015
/// Fields named by words that later editions make keywords.
#[derive(Varnable, Debug, Clone)]
pub struct LaterKeywords<'a> {
    /// A keyword from 2018.
    pub async: Vec<&'a str>,
    /// Another.
    pub dyn: Option<&'a u8>,
    /// Another.
    pub try: Cow<'a, str>,
}

//@ row: variant fields named by later editions' keywords
//@ editions: 2015
/// Variant fields named by words that later editions make keywords.
#[derive(Varnable, Debug, Clone)]
pub enum LaterKeywordsEnum<'a> {
    /// A variant.
    Named {
        /// A keyword from 2018.
        async: Vec<&'a str>,
        /// Another.
        dyn: Option<&'a u8>,
    },
    /// Another.
    Other {
        /// Another.
        try: Option<&'a str>,
    },
}

//@ row: fields named by later editions' keywords, their lint warned
//@ editions: 2015
//@ not-in: deny-warnings forbid
#[warn(keyword_idents)]
/// Fields named by words that later editions make keywords, where the
/// lint that says so warns.
#[derive(Varnable, Debug, Clone)]
pub struct LaterKeywordsWarned<'a> {
    /// A keyword from 2018.
    pub async: Vec<&'a str>,
    /// Another.
    pub try: Option<&'a u8>,
}

//@ row: bounds in the parameters and in the where clause together
/// Bounds among the parameters and in a where clause, on the same
/// parameters and on others.
#[derive(Varnable, Debug, Clone)]
pub struct BothBounds<'a, T: Clone, U: Copy + Default>
where
    T: Send + Sync,
    U: PartialEq,
    Vec<T>: Clone,
{
    /// Borrowed values.
    pub values: Vec<&'a T>,
    /// Maybe a borrowed other.
    pub other: Option<&'a U>,
}

//@ row: bounds in the parameters and in the where clause of an enum
/// An enum with bounds among the parameters and in a where clause.
#[derive(Varnable, Debug, Clone)]
pub enum BothBoundsEnum<'a, T: Clone + 'a>
where
    T: Send,
{
    /// Borrowed values.
    Values(Vec<&'a T>),
    /// Nothing.
    Empty,
}

//@ row: unsized parameters with checked fields
/// Parameters that may be unsized, behind checked fields.
#[derive(Varnable, Debug)]
pub struct Unsized<'a, T: ?Sized, U>
where
    U: ?Sized + Debug,
{
    /// Maybe a borrowed value.
    pub value: Option<&'a T>,
    /// Borrowed others.
    pub others: Vec<&'a U>,
}

//@ row: unsized parameter in an enum
/// An enum whose parameter may be unsized.
#[derive(Varnable, Debug)]
pub enum UnsizedEnum<'a, T: ?Sized + Debug> {
    /// Borrowed values.
    Values(Vec<&'a T>),
    /// Nothing.
    Empty,
}

//@ row: const parameters with checked fields
/// Const parameters beside checked fields.
#[derive(Varnable, Debug, Clone)]
pub struct Consts<'a, T, const N: usize, const FLAG: bool = true> {
    /// Borrowed values.
    pub values: [Option<&'a T>; N],
    /// Borrowed bytes.
    pub bytes: Vec<[&'a u8; N]>,
}

//@ row: const parameter in an enum with checked fields
/// An enum with a const parameter beside checked fields.
#[derive(Varnable, Debug, Clone)]
pub enum ConstsEnum<'a, const N: usize> {
    /// Borrowed bytes.
    Bytes([Option<&'a u8>; N]),
    /// Nothing.
    Empty,
}

//@ row: lint levels that give reasons on a type with checked fields
/// Lint levels with reasons on a type whose fields the field check covers.
#[derive(Varnable, Debug, Clone)]
#[expect(clippy::option_option, reason = "absent and unknown differ")]
#[deny(unused_parens, reason = "no needless parentheses")]
pub enum Reasoned<'a> {
    /// Maybe a borrowed byte, maybe unknown.
    Byte(Option<Option<&'a u8>>),
    /// Borrowed names.
    #[warn(clippy::pedantic, reason = "read closely")]
    Names(Vec<&'a str>),
}
