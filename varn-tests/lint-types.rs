//! A representative set of derived types that must stay clean under
//! `deny(warnings)` and clippy's pedantic lints. The same file is compiled as
//! an edition 2021 crate (`lint-2021`) and an edition 2024 one (`lint-2024`),
//! since lints and unsafe rules differ between editions.
#![deny(warnings)]
#![deny(clippy::pedantic)]

use std::borrow::Cow;
use std::marker::PhantomData;

use varn::Varnable;

#[derive(Varnable)]
pub struct Unit;

#[derive(Varnable)]
pub struct Tuple(pub u8, pub String);

#[derive(Varnable, Clone)]
pub struct Plain<T: Clone> {
    pub value: T,
    pub count: usize,
}

#[derive(Varnable)]
pub struct Borrowed<'a> {
    pub name: &'a str,
    pub bytes: &'a [u8],
    pub r#gen: u32,
}

#[derive(Varnable)]
pub struct Generic<'a, T: ?Sized>
where
    T: Sync,
{
    pub first: &'a T,
}

#[derive(Varnable)]
pub struct Array<'a, T, const N: usize = 2> {
    pub items: [&'a T; N],
}

#[derive(Varnable)]
pub enum Token<'a> {
    Word(&'a str),
    Number(i64),
    Pair { key: &'a str, value: &'a str },
    End,
}

#[derive(Varnable)]
pub enum Never {}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Manual<'a, T> {
    pub words: Vec<&'a str>,
    pub note: Option<Cow<'a, str>>,
    pub extra: T,
    pub typed: Vec<Option<&'a T>>,
    pub marker: PhantomData<&'a ()>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub enum ManualEnum<'a> {
    Text(Cow<'a, str>),
    Many(Box<[&'a str]>),
}

/// The field check reaches a packed struct's fields by raw pointer.
#[derive(Varnable)]
#[repr(C, packed)]
pub struct Packed<'a> {
    pub tag: u8,
    pub name: Option<&'a str>,
    pub wide: u64,
}

/// Small and `Copy`: the check takes it by reference all the same.
#[derive(Varnable, Clone, Copy)]
pub struct Small<'a>(pub Option<&'a u8>);

macro_rules! text {
    ($lt:lifetime) => {
        &$lt str
    };
}

/// `Self`, a configured field and a macro in field types, and parameters
/// with bounds, defaults and a where clause.
#[derive(Varnable)]
pub struct Node<'a, T: Clone + 'a = u8, const N: usize = 1>
where
    T: Default,
{
    pub items: &'a [T; N],
    pub next: Option<Box<Self>>,
    pub parent: Option<&'a Self>,
    #[cfg(not(miri))]
    pub label: Option<&'a str>,
    pub text: text!('a),
}

/// Every kind of variant, some with nothing to check.
#[derive(Varnable)]
pub enum Mixed<'a> {
    Unit,
    Tuple(u8, Option<&'a str>),
    Named {
        key: Vec<&'a str>,
        value: u32,
    },
    #[cfg(not(miri))]
    Configured(Option<&'a str>),
    Empty {},
    EmptyTuple(),
}

/// One variant.
#[derive(Varnable)]
pub enum Only<'a> {
    Only(Option<&'a str>),
}

/// One variant checked, the other not.
#[derive(Varnable)]
pub enum Either<'a> {
    Text(Option<&'a str>),
    Other(u8),
}

/// One variant checked, two not, and `Self` checked last.
#[derive(Varnable)]
pub enum Checked<'a> {
    Text(Option<&'a str>),
    Other(u8),
    Parent(Option<&'a Self>),
}

/// Field types the check takes at the shorter lifetime as they stand:
/// trait objects with their default lifetimes, higher-ranked function
/// pointers, a lifetime named like the implementation's.
#[derive(Varnable)]
pub struct Objects<'varn> {
    pub shown: Option<&'varn dyn std::fmt::Debug>,
    pub boxed: Box<dyn std::fmt::Debug + 'varn>,
    pub borrowed: Option<std::cell::Ref<'varn, dyn std::fmt::Debug>>,
    pub pick: for<'b> fn(&'b str) -> &'varn str,
    pub map: std::collections::BTreeMap<&'varn str, Vec<Option<&'varn [u8]>>>,
}

/// A type with `Drop`, whose fields cannot be moved out.
#[derive(Varnable)]
pub struct Dropped<'a>(pub Option<&'a str>);

impl Drop for Dropped<'_> {
    fn drop(&mut self) {}
}

/// Hands out text borrowed for `'a`.
pub trait Source<'a> {
    fn piece(&self) -> &'a str;
}

/// Bounds that name the lifetime, which the implementation rewrites, and a
/// parameter named like the callback of `transform_mut`.
#[derive(Varnable)]
pub struct Reader<'a, S: Source<'a> + 'a, F>
where
    F: Fn(&'a str) -> bool,
{
    pub source: S,
    pub text: &'a str,
    pub keep: F,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct ManualReader<'a, S, F: Copy>
where
    S: Source<'a>,
{
    pub source: S,
    pub words: Vec<&'a str>,
    pub keep: F,
}

/// Lends a stored token at the lifetime of the borrow.
#[must_use]
pub fn lend<'a>(token: &'a Token<'static>) -> &'a Token<'a> {
    token.transform()
}

#[cfg(test)]
mod tests {
    use super::{lend, Token};

    #[test]
    fn stored_token_is_lent_back() {
        let token = Token::Pair { key: "k", value: "v" };
        assert!(matches!(lend(&token), Token::Pair { key: "k", value: "v" }));
    }
}

// Shapes under the marker that depend on what surrounds a field.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Recursive<'a, T> {
    pub value: &'a T,
    pub next: Option<Box<Self>>,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
#[repr(C, packed)]
pub struct MarkedPacked<'a> {
    pub tag: u8,
    pub text: &'a str,
}

#[derive(Varnable)]
#[varn(crate = "varn", prove_covariance_manually)]
pub struct NamedCrate<'a, #[varn(note)] T>(pub &'a T);
