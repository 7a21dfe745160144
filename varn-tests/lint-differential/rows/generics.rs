//! Type and const parameters beside the lifetime, with bounds.
use varn::Varnable;

/// A trait that names a lifetime.
pub trait Source<'a>: std::fmt::Debug {}

//@ row: inline bound
/// A bound among the parameters.
#[derive(Varnable, Debug, Clone)]
pub struct Inline<'a, T: Clone> {
    /// A borrowed value.
    pub x: Option<&'a T>,
}

//@ row: where clause
/// A bound in a where clause.
#[derive(Varnable, Debug, Clone)]
pub struct Where<'a, T>
where
    T: Clone + Send,
{
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: bound naming the lifetime
/// A bound that names the lifetime.
#[derive(Varnable, Debug)]
pub struct NamesLifetime<'a, T: Source<'a>> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: where clause naming the lifetime
/// A where clause that names the lifetime.
#[derive(Varnable, Debug)]
pub struct WhereNamesLifetime<'a, T>
where
    T: Source<'a>,
{
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: outlives bound
/// A parameter that outlives the lifetime.
#[derive(Varnable, Debug, Clone)]
pub struct Outlives<'a, T: 'a> {
    /// A borrowed value.
    pub x: &'a [T],
}

//@ row: unsized parameter
/// A parameter that may be unsized.
#[derive(Varnable, Debug)]
pub struct MaybeUnsized<'a, T: ?Sized> {
    /// A borrowed value.
    pub x: &'a T,
}

//@ row: const parameter
/// A const parameter.
#[derive(Varnable, Debug, Clone)]
pub struct Array<'a, const N: usize> {
    /// Borrowed values.
    pub items: [&'a u8; N],
}

//@ row: const parameter with a default, and a type parameter
/// A const parameter with a default, after a type parameter.
#[derive(Varnable, Debug, Clone)]
pub struct Defaulted<'a, T, const N: usize = 2> {
    /// Borrowed values.
    pub items: [&'a T; N],
}

//@ row: type parameter without a lifetime
/// A type parameter and no lifetime.
#[derive(Varnable, Debug, Clone)]
pub struct Plain<T: Clone> {
    /// An owned value.
    pub value: T,
}

//@ row: enum with a bound
/// An enum with a bound and a where clause.
#[derive(Varnable, Debug, Clone)]
pub enum Either<'a, L: Clone, R>
where
    R: Copy,
{
    /// The left.
    Left(&'a L),
    /// The right.
    Right(R),
}
