//! Rows for `$LINT`, which fires on the field type `$TYPE`: allowed or
//! expected by the user on the struct, the field, the enum, a variant and
//! a variant's field, and allowed nowhere.
$ON
use varn::Varnable;
$ITEMS
//@ row: $LINT allowed on the struct
/// The lint allowed on the struct.
#[derive(Varnable, Debug)]
#[allow($LINT)]
pub struct AllowedOnStruct<'a> {
    /// The field.
    pub field: $TYPE,
}

//@ row: $LINT allowed on the field
/// The lint allowed on the field.
#[derive(Varnable, Debug)]
pub struct AllowedOnField<'a> {
    /// The field.
    #[allow($LINT)]
    pub field: $TYPE,
}

//@ row: $LINT allowed on the enum
/// The lint allowed on the enum.
#[derive(Varnable, Debug)]
#[allow($LINT)]
pub enum AllowedOnEnum<'a> {
    /// A tuple variant.
    Tuple($TYPE),
    /// A named variant.
    Named {
        /// The field.
        field: $TYPE,
    },
}

//@ row: $LINT allowed on a variant
/// The lint allowed on a variant.
#[derive(Varnable, Debug)]
pub enum AllowedOnVariant<'a> {
    /// The variant with the field.
    #[allow($LINT)]
    Tuple($TYPE),
    /// Another.
    Other(&'a str),
}

//@ row: $LINT allowed on a variant's field
/// The lint allowed on a named variant's field.
#[derive(Varnable, Debug)]
pub enum AllowedOnVariantField<'a> {
    /// The variant with the field.
    Named {
        /// The field.
        #[allow($LINT)]
        field: $TYPE,
    },
    /// Another.
    Other(&'a str),
}

//@ row: $LINT expected on the struct
/// The lint expected on the struct.
#[derive(Varnable, Debug)]
#[expect($LINT)]
pub struct ExpectedOnStruct<'a> {
    /// The field.
    pub field: $TYPE,
}

//@ row: $LINT expected on the field
/// The lint expected on the field.
#[derive(Varnable, Debug)]
pub struct ExpectedOnField<'a> {
    /// The field.
    #[expect($LINT)]
    pub field: $TYPE,
}

//@ row: $LINT expected on the enum
/// The lint expected on the enum.
#[derive(Varnable, Debug)]
#[expect($LINT)]
pub enum ExpectedOnEnum<'a> {
    /// A tuple variant.
    Tuple($TYPE),
    /// Another.
    Other(&'a str),
}

//@ row: $LINT expected on a variant
/// The lint expected on a variant.
#[derive(Varnable, Debug)]
pub enum ExpectedOnVariant<'a> {
    /// The variant with the field.
    #[expect($LINT)]
    Tuple($TYPE),
    /// Another.
    Other(&'a str),
}

//@ row: $LINT expected on a variant's field
/// The lint expected on a named variant's field.
#[derive(Varnable, Debug)]
pub enum ExpectedOnVariantField<'a> {
    /// The variant with the field.
    Named {
        /// The field.
        #[expect($LINT)]
        field: $TYPE,
    },
    /// Another.
    Other(&'a str),
}

//@ row: $LINT allowed nowhere
//@ not-in: $NOT_IN
/// The lint allowed nowhere, in a struct.
#[derive(Varnable, Debug)]
pub struct Warned<'a> {
    /// The field.
    pub field: $TYPE,
}

/// The lint allowed nowhere, in an enum.
#[derive(Varnable, Debug)]
pub enum WarnedEnum<'a> {
    /// A tuple variant.
    Tuple($TYPE),
    /// Another.
    Other(&'a str),
}
