//! Trait objects, written with `dyn`.
use varn::Varnable;

/// The trait of the objects.
pub trait Shape: std::fmt::Debug {}

//@ row: boxed trait object
/// A boxed trait object.
#[derive(Varnable, Debug)]
pub struct Boxed<'a> {
    /// The object.
    pub shape: Box<dyn Shape + 'a>,
}

//@ row: borrowed trait object
/// A borrowed trait object.
#[derive(Varnable, Debug)]
pub struct Borrowed<'a> {
    /// The object.
    pub shape: &'a dyn Shape,
}

//@ row: borrowed trait object with more bounds
/// A borrowed trait object with an auto trait and the lifetime.
#[derive(Varnable, Debug)]
pub struct Bounded<'a> {
    /// The object.
    pub shape: &'a (dyn Shape + Send + 'a),
}

//@ row: trait objects in an enum
/// Trait objects in an enum.
#[derive(Varnable, Debug)]
pub enum Shapes<'a> {
    /// Boxed objects.
    Boxed(Vec<Box<dyn Shape + 'a>>),
    /// A borrowed object.
    Borrowed {
        /// The object.
        shape: Option<&'a (dyn Shape + Sync + 'a)>,
    },
}
