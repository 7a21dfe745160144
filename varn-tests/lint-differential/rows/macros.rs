//! Types declared by macros: another crate's, whose field types are
//! `$crate` paths into that crate, and this crate's own.
use varn::Varnable;

/// What the local macro's types hold.
pub type LocalName<'a> = &'a str;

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
