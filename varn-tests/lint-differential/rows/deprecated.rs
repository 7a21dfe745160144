//! Deprecated items: declared with the derive, and used in a field's type
//! or a bound.
use varn::Varnable;

/// A trait, deprecated.
#[deprecated = "use `Display`"]
pub trait OldTrait: std::fmt::Debug {}

/// A type, deprecated.
#[deprecated = "use `&str`"]
#[derive(Debug, Clone, Copy)]
pub struct OldName<'a>(pub &'a str);

//@ row: deprecated struct
/// A struct, deprecated.
#[deprecated = "use `Named`"]
#[derive(Varnable, Debug, Clone)]
pub struct OldStruct<'a> {
    /// A borrowed field.
    pub name: &'a str,
}

//@ row: deprecated struct without a lifetime
/// A struct that borrows nothing, deprecated.
#[deprecated = "use `Owned`"]
#[derive(Varnable, Debug, Clone)]
pub struct OldOwned(pub String);

//@ row: deprecated enum
/// An enum, deprecated.
#[deprecated = "use `Value`"]
#[derive(Varnable, Debug, Clone)]
pub enum OldEnum<'a> {
    /// Text.
    Text(&'a str),
    /// Nothing.
    Empty,
}

//@ row: deprecated variant
/// An enum with a deprecated variant.
#[derive(Varnable, Debug, Clone)]
pub enum Msg<'a> {
    /// The old form.
    #[deprecated = "use `New`"]
    Old(Option<&'a str>),
    /// The new form.
    New(&'a str),
}

//@ row: deprecated variant, deprecated allowed on the enum
/// An enum with a deprecated variant, where the user allows `deprecated`.
#[derive(Varnable, Debug, Clone)]
#[allow(deprecated)]
pub enum MsgAllowed<'a> {
    /// The old form.
    #[deprecated = "use `New`"]
    Old(Option<&'a str>),
    /// The new form.
    New(&'a str),
}

//@ row: deprecated named variant
/// An enum with a deprecated named variant.
#[derive(Varnable, Debug, Clone)]
pub enum Change<'a> {
    /// The old form.
    #[deprecated = "use `Rename`"]
    Move {
        /// From where.
        from: &'a str,
    },
    /// The new form.
    Rename {
        /// From what.
        from: &'a str,
    },
}

//@ row: deprecated field
/// A struct with a deprecated field.
#[derive(Varnable, Debug, Clone)]
pub struct Record<'a> {
    /// The old field.
    #[deprecated = "use `name`"]
    pub key: &'a str,
    /// The new one.
    pub name: &'a str,
}

//@ row: deprecated field of a variant
/// An enum with a deprecated field in a variant.
#[derive(Varnable, Debug, Clone)]
pub enum Entry<'a> {
    /// A pair.
    Pair {
        /// The old field.
        #[deprecated = "use `name`"]
        key: &'a str,
        /// The new one.
        name: &'a str,
    },
}

//@ row: deprecated trait in a bound, allowed on the struct
/// A bound naming a deprecated trait, where the user allows `deprecated`.
#[derive(Varnable, Debug)]
#[allow(deprecated)]
pub struct OldBound<'a, T: OldTrait> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: deprecated trait in a bound, expected on the struct
// rustc's own derive(Debug) repeats the bound where the `#[expect]` does
// not reach, so that it warns once without this derive too.
//@ not-in: deny-warnings deny-list
/// A bound naming a deprecated trait, where the user expects `deprecated`.
#[derive(Varnable, Debug)]
#[expect(deprecated)]
pub struct OldBoundExpected<'a, T: OldTrait> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: deprecated trait in a bound, nothing allowed
//@ not-in: deny-warnings deny-list forbid
/// A bound naming a deprecated trait.
#[derive(Varnable, Debug)]
pub struct OldBoundWarned<'a, T: OldTrait> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: deprecated trait object in a field, allowed on the field
/// A field whose trait object is deprecated, where the user allows
/// `deprecated`.
#[derive(Varnable, Debug)]
pub struct OldObject<'a> {
    /// A borrowed trait object.
    #[allow(deprecated)]
    pub x: &'a dyn OldTrait,
}

//@ row: deprecated type in a field, allowed on the struct
/// A field of a deprecated type, where the user allows `deprecated`.
#[derive(Varnable, Debug, Clone)]
#[allow(deprecated)]
pub struct OldField<'a> {
    /// The deprecated type.
    pub name: OldName<'a>,
    /// In a vector.
    pub names: Vec<OldName<'a>>,
}

//@ row: deprecated type in a field, nothing allowed
//@ not-in: deny-warnings deny-list forbid
/// A field of a deprecated type.
#[derive(Varnable, Debug, Clone)]
pub struct OldFieldWarned<'a> {
    /// The deprecated type.
    pub name: OldName<'a>,
}
