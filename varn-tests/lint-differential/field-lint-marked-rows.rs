//! Rows for `$LINT` under the marker, which copies each field's type into
//! the impl: `$MARKED_TYPE` into a check call, and `$GENERIC`, which uses a
//! type parameter, into the impl's where clause too. Allowed or expected by
//! the user on the struct, the fields, the enum, a variant and a variant's
//! fields, and allowed nowhere.
$ON
use varn::Varnable;
$ITEMS
//@ row: $LINT allowed on the struct, under the marker
/// The lint allowed on the struct.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[allow($LINT)]
pub struct AllowedOnStruct<'a, T> {
    /// The field.
    pub field: $MARKED_TYPE,
    /// The field that uses the type parameter.
    pub generic: $GENERIC,
    /// Borrowed text.
    pub text: &'a str,
}

//@ row: $LINT allowed on the fields, under the marker
/// The lint allowed on the fields.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct AllowedOnFields<'a, T> {
    /// The field.
    #[allow($LINT)]
    pub field: $MARKED_TYPE,
    /// The field that uses the type parameter.
    #[allow($LINT)]
    pub generic: $GENERIC,
    /// Borrowed text.
    pub text: &'a str,
}

//@ row: $LINT allowed on the enum, under the marker
/// The lint allowed on the enum.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[allow($LINT)]
pub enum AllowedOnEnum<'a, T> {
    /// A tuple variant.
    Tuple($MARKED_TYPE, $GENERIC),
    /// A named variant.
    Named {
        /// The field.
        field: $MARKED_TYPE,
        /// The field that uses the type parameter.
        generic: $GENERIC,
    },
    /// Text.
    Text(&'a str),
}

//@ row: $LINT allowed on a variant, under the marker
/// The lint allowed on a variant.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum AllowedOnVariant<'a, T> {
    /// The variant with the fields.
    #[allow($LINT)]
    Tuple($MARKED_TYPE, $GENERIC),
    /// Text.
    Text(&'a str),
}

//@ row: $LINT allowed on a variant's fields, under the marker
/// The lint allowed on a named variant's fields.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum AllowedOnVariantFields<'a, T> {
    /// The variant with the fields.
    Named {
        /// The field.
        #[allow($LINT)]
        field: $MARKED_TYPE,
        /// The field that uses the type parameter.
        #[allow($LINT)]
        generic: $GENERIC,
    },
    /// Text.
    Text(&'a str),
}

//@ row: $LINT expected on the struct, under the marker
/// The lint expected on the struct.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[expect($LINT)]
pub struct ExpectedOnStruct<'a, T> {
    /// The field.
    pub field: $MARKED_TYPE,
    /// The field that uses the type parameter.
    pub generic: $GENERIC,
    /// Borrowed text.
    pub text: &'a str,
}

//@ row: $LINT expected on the fields, under the marker
/// The lint expected on the fields.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct ExpectedOnFields<'a, T> {
    /// The field.
    #[expect($LINT)]
    pub field: $MARKED_TYPE,
    /// The field that uses the type parameter.
    #[expect($LINT)]
    pub generic: $GENERIC,
    /// Borrowed text.
    pub text: &'a str,
}

//@ row: $LINT expected on the enum, under the marker
/// The lint expected on the enum.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[expect($LINT)]
pub enum ExpectedOnEnum<'a, T> {
    /// A tuple variant.
    Tuple($MARKED_TYPE, $GENERIC),
    /// Text.
    Text(&'a str),
}

//@ row: $LINT expected on a variant, under the marker
/// The lint expected on a variant.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum ExpectedOnVariant<'a, T> {
    /// The variant with the fields.
    #[expect($LINT)]
    Tuple($MARKED_TYPE, $GENERIC),
    /// Text.
    Text(&'a str),
}

//@ row: $LINT expected on a variant's fields, under the marker
/// The lint expected on a named variant's fields.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum ExpectedOnVariantFields<'a, T> {
    /// The variant with the fields.
    Named {
        /// The field.
        #[expect($LINT)]
        field: $MARKED_TYPE,
        /// The field that uses the type parameter.
        #[expect($LINT)]
        generic: $GENERIC,
    },
    /// Text.
    Text(&'a str),
}

//@ row: $LINT allowed nowhere, under the marker
//@ not-in: $NOT_IN
$MARKER_KNOWN
/// The lint allowed nowhere, in a struct.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct Warned<'a, T> {
    /// The field.
    pub field: $MARKED_TYPE,
    /// The field that uses the type parameter.
    pub generic: $GENERIC,
    /// Borrowed text.
    pub text: &'a str,
}

/// The lint allowed nowhere, in an enum.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum WarnedEnum<'a, T> {
    /// A tuple variant.
    Tuple($MARKED_TYPE, $GENERIC),
    /// Text.
    Text(&'a str),
}
