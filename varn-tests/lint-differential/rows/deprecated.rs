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

//@ row: deprecated struct with a checked field
/// A struct whose field the field check covers, deprecated.
#[deprecated = "use `Named`"]
#[derive(Varnable, Debug, Clone)]
pub struct OldChecked<'a> {
    /// Borrowed names.
    pub names: Vec<&'a str>,
}

//@ row: deprecated enum with a checked field
/// An enum whose field the field check covers, deprecated.
#[deprecated = "use `Value`"]
#[derive(Varnable, Debug, Clone)]
pub enum OldCheckedEnum<'a> {
    /// Borrowed names.
    Names(Vec<&'a str>),
    /// Nothing.
    Empty,
}

//@ row: deprecated variant with a checked field
/// An enum with a deprecated variant whose field the field check covers.
#[derive(Varnable, Debug, Clone)]
pub enum CheckedMsg<'a> {
    /// The old form.
    #[deprecated = "use `New`"]
    Old(Vec<&'a str>),
    /// The new form.
    New {
        /// Borrowed names.
        names: Vec<&'a str>,
    },
}

//@ row: deprecated field that is checked
/// A struct with a deprecated field that the field check covers.
#[derive(Varnable, Debug, Clone)]
pub struct CheckedRecord<'a> {
    /// The old field.
    #[deprecated = "use `names`"]
    pub keys: Vec<&'a str>,
    /// The new one.
    pub names: Option<&'a str>,
}

//@ row: deprecated field of a variant that is checked
/// An enum with a deprecated field in a variant, which the field check
/// covers.
#[derive(Varnable, Debug, Clone)]
pub enum CheckedEntry<'a> {
    /// A pair.
    Pair {
        /// The old field.
        #[deprecated = "use `names`"]
        keys: Vec<&'a str>,
        /// The new one.
        names: Vec<&'a str>,
    },
    /// Nothing.
    Empty,
}

//@ row: deprecated trait in a bound, with a checked field, allowed on the struct
/// A bound naming a deprecated trait beside a field the field check
/// covers, where the user allows `deprecated`.
#[derive(Varnable, Debug)]
#[allow(deprecated)]
pub struct OldBoundChecked<'a, T: OldTrait> {
    /// Borrowed values.
    pub x: Vec<&'a T>,
}

//@ row: deprecated trait in a where clause, with a checked field, nothing allowed
//@ not-in: deny-warnings deny-list forbid
#[derive(Varnable)]
/// A where clause naming a deprecated trait beside a field the field check
/// covers.
pub struct OldWhereChecked<'a, T>
where
    T: OldTrait,
{
    /// Borrowed values.
    pub x: Vec<&'a T>,
}

//@ row: deprecated struct under the marker
/// A struct under the marker, deprecated.
#[deprecated = "use `Named`"]
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub struct OldMarked<'a, T> {
    /// Borrowed names.
    pub names: Vec<&'a str>,
    /// Borrowed values.
    pub values: Option<&'a T>,
}

//@ row: deprecated enum under the marker
/// An enum under the marker, deprecated.
#[deprecated = "use `Value`"]
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub enum OldMarkedEnum<'a, T> {
    /// Borrowed names.
    Names(Vec<&'a str>),
    /// Borrowed values.
    Values {
        /// The values.
        values: Vec<&'a T>,
    },
    /// Nothing.
    Empty,
}

//@ row: deprecated variants under the marker
/// An enum under the marker with deprecated variants.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub enum MarkedMsg<'a, T> {
    /// The old form.
    #[deprecated = "use `New`"]
    Old(Vec<&'a str>),
    /// The old form with a value.
    #[deprecated = "use `New`"]
    OldValue {
        /// The value.
        value: Option<&'a T>,
    },
    /// The new form.
    New(&'a str),
}

//@ row: deprecated fields under the marker
/// A struct under the marker with deprecated fields.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub struct MarkedRecord<'a, T> {
    /// The old field.
    #[deprecated = "use `names`"]
    pub keys: Vec<&'a str>,
    /// The old value.
    #[deprecated = "use `names`"]
    pub value: Option<&'a T>,
    /// The new one.
    pub names: Vec<&'a str>,
}

//@ row: deprecated field of a variant under the marker
/// An enum under the marker with a deprecated field in a variant.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub enum MarkedEntry<'a> {
    /// A pair.
    Pair {
        /// The old field.
        #[deprecated = "use `names`"]
        keys: Vec<&'a str>,
        /// The new one.
        names: Vec<&'a str>,
    },
    /// Nothing.
    Empty,
}

//@ row: deprecated type in a field under the marker, allowed on the field
/// A type, deprecated, that the marker's check can take.
#[deprecated = "use `&str`"]
#[derive(Varnable, Debug, Clone, Copy)]
pub struct OldMarkedName<'a>(pub &'a str);

/// A field of a deprecated type under the marker, where the user allows
/// `deprecated`.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub struct MarkedOldField<'a> {
    /// The deprecated type.
    #[allow(deprecated)]
    pub name: OldMarkedName<'a>,
    /// In a vector.
    pub names: Vec<&'a str>,
}
