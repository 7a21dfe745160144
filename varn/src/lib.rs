//! Shortening the lifetime of borrowed-data types, safely and without copies.
//!
//! A type such as `Record<'a>` that borrows from a buffer is usually kept
//! as `Record<'static>` where a lifetime cannot be named (in a cache, a
//! `dyn Any`, a self-referential holder), and handed out as `Record<'a>` for
//! as long as the real data lives. [`Varnable`] is the trait that does that
//! conversion: `Self` is the `'static` form, [`Varnable::Output`] the form
//! with the lifetime `'a`.
//!
//! With the `derive` feature (on by default), `use varn::Varnable;` brings
//! both the trait and `#[derive(Varnable)]`:
//!
//! ```
//! use varn::Varnable;
//!
//! #[derive(Varnable, Debug, PartialEq)]
//! struct Record<'a> {
//!     key: &'a str,
//!     fields: [&'a str; 2],
//! }
//!
//! let line = String::from("id name");
//! let mut parts = line.split(' ');
//! let record = Record { key: parts.next().unwrap(), fields: ["x", parts.next().unwrap()] };
//! // Stored as the 'static form, lent back out with the buffer's lifetime.
//! // SAFETY: `stored` is only lent out while `line` is alive.
//! let stored: Record<'static> = unsafe { Record::make(record) };
//! let lent: &Record<'_> = stored.transform();
//! assert_eq!(lent.fields[1], "name");
//! ```
//!
//! # Implementations
//!
//! Besides derived types, `Varnable` is implemented for what fields hold:
//! - types without lifetimes, as their own `Output`: integers, floats,
//!   `bool`, `char`, `()`, `Duration`, `Ordering`, the `NonZero` integers,
//!   `String`, `Box<str>`, `Rc<str>`, `Arc<str>`;
//! - `&'static str` and `&'static CStr` (and their `Cow`s), shortened to
//!   `&'a str` and `&'a CStr`;
//! - containers, mapping each element `T` to `T::Output`: `&'static T`,
//!   `&'static [T]`, `Cow<'static, T>`, `Cow<'static, [T]>`, `Option`,
//!   `Result`, `PhantomData`, arrays, tuples up to twelve elements, `Box`,
//!   `Box<[T]>`, `Vec`, `VecDeque`, `BTreeMap`, `BTreeSet`, `Rc`, `Arc`.
//!
//! A reference maps its pointee rather than keeping it: `&'a Cell<&'a u8>`
//! can only have its outer lifetime shortened, so it has no implementation,
//! and a field of that type is refused under
//! `#[varn(prove_covariance_manually)]`. The cost is that, under that
//! marker, a field `&'a T` of a type parameter `T` needs
//! `T: Varnable<'a, Output = T>`, which every type without lifetimes has.
//!
//! There is no implementation for `&mut T`, `Cell`, `RefCell`, function
//! pointers or any other type that is not covariant.
//!
//! # Features
//! - `derive` (default): re-exports the derive macro from `varn-derive`.
//! - `alloc` (default): implementations for `String`, `Box`, `Vec`, `Rc`,
//!   `Cow` and the other `alloc` types. Without it the crate needs only
//!   `core`.

#![no_std]

#[cfg(feature = "alloc")]
extern crate alloc;

#[cfg(feature = "derive")]
pub use varn_derive::Varnable;

mod impls;

/// A type whose one lifetime parameter can be shortened: `Self` is the type
/// at `'static`, `Output` the same type at `'a`.
///
/// # Safety
///
/// An implementation is sound only when
/// - `Output` is `Self` with its lifetime parameter set to `'a` (a type
///   without a lifetime parameter has `Output = Self`), so both have the
///   same layout, and
/// - `Self` is covariant in that lifetime: a value at `'static` may be used
///   at any shorter `'a`.
///
/// The derive checks both: it refuses to compile for a type that is not
/// covariant. Implementations written by hand must uphold them.
///
/// # Why `Sized`
///
/// `Output` is an ordinary associated type and so is `Sized`; since it is
/// `Self` up to a lifetime, `Self` is sized too. Stating it as a supertrait
/// lets [`transform_owned`](Self::transform_owned) and
/// [`make`](Self::make) move `Self` by value without `where Self: Sized` on
/// each method, and makes the `where Self: Sized` that the derive writes on
/// impls of lifetime-free types a bound that always holds. Those impls also
/// write `fn transform(&self) -> &Self::Output` with elided lifetimes: a
/// method that accepts any borrow is more general than the trait's
/// `&'a self`, which the compiler accepts without a warning.
pub unsafe trait Varnable<'a>: Sized + 'static {
    /// `Self` with its lifetime parameter set to `'a`.
    type Output: 'a;

    /// Views the value at the shorter lifetime `'a`.
    fn transform(&'a self) -> &'a Self::Output;

    /// Converts the value to its form at the shorter lifetime `'a`.
    fn transform_owned(self) -> Self::Output;

    /// Converts a value at `'a` back to the `'static` form.
    ///
    /// # Safety
    ///
    /// This lengthens the lifetime back to `'static`: the caller must make
    /// sure that the result is not used after the data borrowed for `'a` is
    /// gone (for instance by only ever handing it out again through
    /// [`transform`](Self::transform), bounded by the owner of that data).
    unsafe fn make(from: Self::Output) -> Self;

    /// Lends the value at the shorter lifetime `'a` to `f` for changes.
    ///
    /// `f` is `'static` and must work for any borrow, so it cannot store
    /// anything that lives only for `'a` into the `'static` value.
    fn transform_mut<F>(&'a mut self, f: F)
    where
        F: 'static + for<'b> FnOnce(&'b mut Self::Output);
}
