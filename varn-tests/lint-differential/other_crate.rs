//! A crate other than the deriving one, whose `macro_rules!` declare types
//! with `$crate::` paths in their field types, or write a field's type. The
//! derive attribute is the caller's, passed in, so the same call declares
//! the type with and without the derive.

/// The field types the macros name through `$crate`.
pub mod types {
    /// A borrowed name.
    pub type Name<'a> = &'a str;

    /// A borrowed name and a count.
    #[derive(Debug, Clone, Copy)]
    pub struct Counted<'a> {
        /// The name.
        pub name: &'a str,
        /// How often it was seen.
        pub count: u32,
    }
}

/// Declares `struct NAME<'a>` with the given attributes.
#[macro_export]
macro_rules! borrowed_struct {
    ($(#[$attr:meta])* $vis:vis struct $name:ident<$lt:lifetime>;) => {
        $(#[$attr])*
        $vis struct $name<$lt> {
            /// The name.
            pub name: $crate::types::Name<$lt>,
            /// Other names.
            pub others: ::std::vec::Vec<$crate::types::Name<$lt>>,
        }
    };
}

/// Declares `enum NAME<'a>` with the given attributes.
#[macro_export]
macro_rules! borrowed_enum {
    ($(#[$attr:meta])* $vis:vis enum $name:ident<$lt:lifetime>;) => {
        $(#[$attr])*
        $vis enum $name<$lt> {
            /// A name.
            Name($crate::types::Name<$lt>),
            /// A name, counted.
            Counted {
                /// The name and its count.
                counted: $crate::types::Counted<$lt>,
            },
            /// Nothing.
            Nothing,
        }
    };
}

/// Declares `enum NAME<'a>` whose field types all have `Varnable`
/// implementations, as the marker needs, with the given attributes.
#[macro_export]
macro_rules! names_enum {
    ($(#[$attr:meta])* $vis:vis enum $name:ident<$lt:lifetime>;) => {
        $(#[$attr])*
        $vis enum $name<$lt> {
            /// A name.
            Name($crate::types::Name<$lt>),
            /// Several.
            Names {
                /// The names.
                names: ::std::vec::Vec<$crate::types::Name<$lt>>,
                /// An optional one.
                other: ::std::option::Option<$crate::types::Name<$lt>>,
            },
            /// Nothing.
            Nothing,
        }
    };
}

/// The type of borrowed bytes at the given lifetime, for a field's type.
#[macro_export]
macro_rules! borrowed_bytes {
    ($lt:lifetime) => {
        ::std::vec::Vec<&$lt u8>
    };
}
