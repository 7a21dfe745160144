//! Structs and enums of every shape, with and without a lifetime.
use varn::Varnable;

//@ row: named struct
/// A named struct.
#[derive(Varnable, Debug, Clone)]
pub struct Named<'a> {
    /// A borrowed field.
    pub name: &'a str,
    /// An owned field.
    pub count: u32,
}

//@ row: tuple struct
/// A tuple struct.
#[derive(Varnable, Debug, Clone)]
pub struct Tuple<'a>(pub &'a str, pub Vec<&'a [u8]>);

//@ row: unit struct
/// A unit struct.
#[derive(Varnable, Debug, Clone, Copy)]
pub struct Unit;

//@ row: named struct without a lifetime
/// A named struct that borrows nothing.
#[derive(Varnable, Debug, Clone)]
pub struct Owned {
    /// An owned field.
    pub name: String,
}

//@ row: tuple struct without a lifetime
/// A tuple struct that borrows nothing.
#[derive(Varnable, Debug, Clone)]
pub struct OwnedTuple(pub String, pub u8);

//@ row: enum of unit variants
/// An enum of unit variants.
#[derive(Varnable, Debug, Clone, Copy)]
pub enum Direction {
    /// One.
    Up,
    /// The other.
    Down,
}

//@ row: enum of tuple variants
/// An enum of tuple variants.
#[derive(Varnable, Debug, Clone)]
pub enum Value<'a> {
    /// Text.
    Text(&'a str),
    /// Bytes and a count.
    Bytes(&'a [u8], usize),
}

//@ row: enum of named variants
/// An enum of named variants.
#[derive(Varnable, Debug, Clone)]
pub enum Event<'a> {
    /// A key pressed.
    Key {
        /// Its name.
        name: &'a str,
    },
    /// A click.
    Click {
        /// Where.
        at: (i32, i32),
        /// On what.
        target: Option<&'a str>,
    },
}

//@ row: enum of mixed variants
/// An enum of all three kinds of variant.
#[derive(Varnable, Debug, Clone)]
pub enum Token<'a> {
    /// A word.
    Word(&'a str),
    /// A pair.
    Pair {
        /// The key.
        key: &'a str,
        /// The value.
        value: &'a str,
    },
    /// The end.
    End,
}

//@ row: enum without a lifetime
/// An enum that borrows nothing.
#[derive(Varnable, Debug, Clone)]
pub enum OwnedValue {
    /// Text.
    Text(String),
    /// Nothing.
    Empty,
}

//@ row: empty enum
/// An enum with no variant.
#[derive(Varnable, Debug, Clone, Copy)]
pub enum Never {}

//@ row: derive named by its path, last in the list
/// A struct whose derive list names the derive by its path.
#[derive(Debug, Clone, varn::Varnable)]
pub struct ByPath<'a> {
    /// A borrowed field.
    pub name: &'a str,
}

//@ row: derive alone, in its own attribute
/// A struct whose derive attribute holds the derive alone.
#[derive(Debug)]
#[derive(Varnable)]
pub struct Alone<'a> {
    /// A borrowed field.
    pub name: &'a str,
}

//@ row: a field of a derived type
/// A struct that holds another derived type.
#[derive(Varnable, Debug, Clone)]
pub struct Holder<'a> {
    /// The held value.
    pub token: Token<'a>,
    /// Several.
    pub values: Vec<Value<'a>>,
}

//@ row: packed struct
/// A packed struct.
#[derive(Varnable, Debug, Clone, Copy)]
#[repr(C, packed)]
pub struct Packed<'a> {
    /// A byte.
    pub tag: u8,
    /// A borrowed field.
    pub name: &'a str,
}
