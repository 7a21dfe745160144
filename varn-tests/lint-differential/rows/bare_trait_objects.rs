//! Trait objects without `dyn`, which editions 2015 and 2018 still take.
//! Each form comes twice: as written, and with `bare_trait_objects`
//! allowed on the type, so that it is valid where warnings are errors.
//@ editions: 2015 2018
use varn::Varnable;

/// The trait of the objects.
pub trait Shape: std::fmt::Debug {}

/// A trait for bounds, named without a path: clippy reports a `std` path
/// in a bound once for each derive (see bound_lints.rs).
pub trait Holds<T: ?Sized> {}

//@ row: bare trait object in a box
//@ not-in: deny-warnings forbid
/// A boxed bare trait object.
#[derive(Varnable, Debug)]
pub struct Boxed<'a> {
    /// The object.
    pub shape: Box<Shape + 'a>,
}

//@ row: bare trait object in a box, allowed on the struct
/// A boxed bare trait object, where the user allows it.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct BoxedAllowed<'a> {
    /// The object.
    pub shape: Box<Shape + 'a>,
}

//@ row: borrowed bare trait object with the lifetime
//@ not-in: deny-warnings forbid
/// A borrowed bare trait object with the lifetime.
#[derive(Varnable, Debug)]
pub struct Borrowed<'a> {
    /// The object.
    pub shape: &'a (Shape + 'a),
}

//@ row: borrowed bare trait object with the lifetime, allowed on the struct
/// A borrowed bare trait object with the lifetime, where the user allows
/// it.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct BorrowedAllowed<'a> {
    /// The object.
    pub shape: &'a (Shape + 'a),
}

//@ row: bare trait objects in a vector
//@ not-in: deny-warnings forbid
/// Boxed bare trait objects in a vector.
#[derive(Varnable, Debug)]
pub struct Several<'a> {
    /// The objects.
    pub shapes: Vec<Box<Shape + 'a>>,
}

//@ row: bare trait objects in a vector, allowed on the struct
/// Boxed bare trait objects in a vector, where the user allows them.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct SeveralAllowed<'a> {
    /// The objects.
    pub shapes: Vec<Box<Shape + 'a>>,
}

//@ row: optional bare trait object with more bounds
//@ not-in: deny-warnings forbid
/// An optional borrowed bare trait object with an auto trait.
#[derive(Varnable, Debug)]
pub struct Optional<'a> {
    /// The object.
    pub shape: Option<&'a (Shape + Send + 'a)>,
}

//@ row: optional bare trait object with more bounds, allowed on the struct
/// An optional borrowed bare trait object with an auto trait, where the
/// user allows it.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct OptionalAllowed<'a> {
    /// The object.
    pub shape: Option<&'a (Shape + Send + 'a)>,
}

//@ row: optional borrowed bare trait object
//@ not-in: deny-warnings forbid
/// An optional borrowed bare trait object.
#[derive(Varnable, Debug)]
pub struct Plain<'a> {
    /// The object.
    pub shape: Option<&'a Shape>,
}

//@ row: optional borrowed bare trait object, allowed on the struct
/// An optional borrowed bare trait object, where the user allows it.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct PlainAllowed<'a> {
    /// The object.
    pub shape: Option<&'a Shape>,
}

//@ row: bare trait objects in an enum
//@ not-in: deny-warnings forbid
/// Bare trait objects in an enum.
#[derive(Varnable, Debug)]
pub enum Shapes<'a> {
    /// A boxed object.
    Boxed(Box<Shape + 'a>),
    /// A borrowed object.
    Borrowed {
        /// The object.
        shape: &'a Shape,
    },
}

//@ row: bare trait object that starts with its lifetime
//@ editions: 2015
//@ not-in: deny-warnings forbid
/// Boxed bare trait objects whose bounds start with the lifetime.
#[derive(Varnable, Debug)]
pub struct LifetimeFirst<'a> {
    /// The objects.
    pub shapes: Vec<Box<'a + Shape>>,
}

//@ row: bare trait object that starts with its lifetime, allowed on the struct
//@ editions: 2015
/// Boxed bare trait objects whose bounds start with the lifetime, where
/// the user allows them.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct LifetimeFirstAllowed<'a> {
    /// The objects.
    pub shapes: Vec<Box<'a + Shape>>,
}

//@ row: bare trait objects in bounds, with a checked field
//@ not-in: deny-warnings forbid
/// Bare trait objects in a parameter's bound and a where clause, beside a
/// field the field check covers.
#[derive(Varnable, Debug)]
pub struct InBounds<'a, T: AsRef<Shape + Send>>
where
    T: Holds<Shape + Send>,
{
    /// Borrowed values.
    pub values: Vec<&'a T>,
}

// A path of one name in a bound may be a trait object of an old edition or
// a type, which only the compiler knows: the derive's copies keep its
// span, so that the user's edition reads it, and rustc warns at each copy
// as it does at the one `#[derive(Debug)]` makes.

//@ row: a bare trait object named alone in a bound, with a checked field
//@ not-in: deny-warnings forbid
//@ known: bare_trait_objects
/// A bare trait object of one name in a parameter's bound, beside a field
/// the field check covers.
#[derive(Varnable, Debug)]
pub struct NamedInBound<'a, T: AsRef<Shape>> {
    /// Borrowed values.
    pub values: Vec<&'a T>,
}

//@ row: bare trait objects in bounds, with a checked field, allowed on the struct
/// Bare trait objects in a parameter's bound and a where clause, beside a
/// field the field check covers, where the user allows them.
#[derive(Varnable, Debug)]
#[allow(bare_trait_objects)]
pub struct InBoundsAllowed<'a, T: AsRef<Shape>>
where
    T: Holds<Shape + Send>,
{
    /// Borrowed values.
    pub values: Vec<&'a T>,
}

// Under the marker a field that names the lifetime needs an implementation
// of `Varnable` at `'static`, which no trait object has (it is not
// `Sized`): bare trait objects stand in fields without the lifetime, which
// need only be `'static`, and in bounds.

//@ row: a bare trait object named alone in a bound, under the marker
//@ not-in: deny-warnings forbid
//@ known: bare_trait_objects
/// A bare trait object of one name in a parameter's bound, under the
/// marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct MarkedNamedInBound<'a, T: AsRef<Shape>> {
    /// Beside the type parameter.
    pub pairs: Vec<(T, &'a str)>,
}

//@ row: bare trait objects under the marker
//@ not-in: deny-warnings forbid
/// Bare trait objects under the marker.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub struct Marked<'a, T: AsRef<Shape + Send>>
where
    T: Holds<Shape + Send>,
{
    /// A boxed object.
    pub shape: Box<Shape>,
    /// Beside the type parameter.
    pub pairs: Vec<(T, Option<Box<Shape + Send>>)>,
    /// Borrowed text.
    pub text: Option<&'a str>,
}

//@ row: bare trait objects under the marker, allowed on the struct
/// Bare trait objects under the marker, where the user allows them.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
#[allow(bare_trait_objects)]
pub struct MarkedAllowed<'a, T: AsRef<Shape>>
where
    T: Holds<Shape + Send>,
{
    /// A boxed object.
    pub shape: Box<Shape>,
    /// Beside the type parameter.
    pub pairs: Vec<(T, Option<Box<Shape + Send>>)>,
    /// Borrowed text.
    pub text: Option<&'a str>,
}

//@ row: bare trait objects under the marker, allowed on the fields
/// Bare trait objects in the fields of a type under the marker, where the
/// user allows them on each field.
#[derive(Varnable, Debug)]
#[varn(prove_covariance_manually)]
pub enum MarkedFieldsAllowed<'a, T> {
    /// A boxed object.
    Shape(#[allow(bare_trait_objects)] Box<Shape>, &'a str),
    /// Beside the type parameter.
    Pairs {
        /// The pairs.
        #[allow(bare_trait_objects)]
        pairs: Vec<(T, Option<Box<Shape + Send>>)>,
    },
}
