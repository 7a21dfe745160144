//! Types declared by macros: another crate's, whose field types are
//! `$crate` paths into that crate, and this crate's own; and fields whose
//! types macros write.
use varn::Varnable;

/// What the local macro's types hold.
pub type LocalName<'a> = &'a str;

/// The type of borrowed bytes, written with the lifetime the caller has.
macro_rules! bytes {
    () => {
        Vec<&'a u8>
    };
}

//@ row: another crate's macro, a struct with `$crate` paths
varn_lintdiff_other::borrowed_struct! {
    /// A struct declared by another crate's macro.
    #[derive(Varnable, Debug, Clone)]
    pub struct OtherStruct<'a>;
}

//@ row: another crate's macro, an enum with `$crate` paths
varn_lintdiff_other::borrowed_enum! {
    /// An enum declared by another crate's macro.
    #[derive(Varnable, Debug, Clone)]
    pub enum OtherEnum<'a>;
}

//@ row: another crate's macro, a struct under the marker
varn_lintdiff_other::borrowed_struct! {
    /// A struct declared by another crate's macro, under the marker.
    #[derive(Varnable, Debug, Clone)]
    #[varn(prove_covariance_manually)]
    pub struct OtherMarked<'a>;
}

//@ row: this crate's macro, with a `$crate` path
macro_rules! local_struct {
    ($(#[$attr:meta])* $name:ident) => {
        $(#[$attr])*
        pub struct $name<'a> {
            /// The name.
            pub name: $crate::macros::LocalName<'a>,
            /// A count.
            pub count: u32,
        }
    };
}

local_struct! {
    /// A struct declared by this crate's macro.
    #[derive(Varnable, Debug, Clone)]
    LocalStruct
}

//@ row: this crate's macro, the whole item passed in
macro_rules! local_item {
    ($item:item) => {
        $item
    };
}

local_item! {
    /// An enum passed whole through this crate's macro.
    #[derive(Varnable, Debug, Clone)]
    pub enum LocalEnum<'a> {
        /// A name.
        Name(&'a str),
        /// Nothing.
        Nothing,
    }
}

//@ row: another crate's macro, an enum with `$crate` paths under the marker
varn_lintdiff_other::names_enum! {
    /// An enum declared by another crate's macro, under the marker.
    #[derive(Varnable, Debug, Clone)]
    #[varn(prove_covariance_manually)]
    pub enum OtherMarkedEnum<'a>;
}

//@ row: field types written by macros
/// Fields whose types are macro invocations, this crate's and another's,
/// which the field check takes whatever they expand to.
#[derive(Varnable, Debug, Clone)]
pub struct MacroTyped<'a> {
    /// This crate's macro.
    pub local: bytes!(),
    /// In an option.
    pub optional: Option<bytes!()>,
    /// Another crate's macro.
    pub other: varn_lintdiff_other::borrowed_bytes!('a),
}

//@ row: field types written by macros, in an enum
/// An enum whose fields' types are macro invocations.
#[derive(Varnable, Debug, Clone)]
pub enum MacroTypedEnum<'a> {
    /// This crate's macro.
    Local(bytes!()),
    /// Another crate's macro.
    Other {
        /// The bytes.
        bytes: varn_lintdiff_other::borrowed_bytes!('a),
    },
    /// Nothing.
    Nothing,
}

//@ row: field types written by macros through aliases, under the marker
// Under the marker a macro's tokens would be copied with the lifetime
// unreplaced inside them; an alias is what the user writes instead.
/// The bytes of this crate's macro, named by an alias.
pub type LocalBytes<'a> = bytes!();

/// The bytes of another crate's macro, named by an alias.
pub type OtherBytes<'a> = varn_lintdiff_other::borrowed_bytes!('a);

/// Fields of types aliased to macro invocations, under the marker.
#[derive(Varnable, Debug, Clone)]
#[varn(prove_covariance_manually)]
pub struct MacroAliased<'a> {
    /// This crate's macro.
    pub local: LocalBytes<'a>,
    /// Another crate's macro.
    pub other: Option<OtherBytes<'a>>,
}
