// Under the marker, a field that uses a type parameter and needs an
// implementation puts its bound on the implementation; a type argument
// that fails it is shown at the field. The field's container is defined
// here, not in std: rustc points at the definition of a type whose bound
// fails, and quotes it from std's sources wherever the toolchain has them
// (rustup's rust-src); the snapshot must read the same with and without
// them.
use std::cell::Cell;

use varn::Varnable;

/// A container whose implementation asks one of its element.
struct Local<U>(U);

// SAFETY: `Local` holds a `U` and nothing else, so it is as covariant as `U`.
unsafe impl<'a, U: Varnable<'a>> Varnable<'a> for Local<U> {
    type Output = Local<U::Output>;
    fn transform(&'a self) -> &'a Self::Output {
        // SAFETY: the same type up to lifetimes, which `U` may shorten.
        unsafe { &*(self as *const Self).cast() }
    }
    fn transform_owned(self) -> Self::Output {
        Local(self.0.transform_owned())
    }
    unsafe fn make(this: Self::Output) -> Self {
        // SAFETY: as `U::make`.
        Local(unsafe { U::make(this.0) })
    }
    fn transform_mut<F>(&'a mut self, f: F)
    where
        F: 'static + for<'b> FnOnce(&'b mut Self::Output),
    {
        // SAFETY: as `transform`; the callback cannot keep the borrow.
        f(unsafe { &mut *(self as *mut Self).cast() })
    }
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Holder<'a, T> {
    name: &'a str,
    items: Local<&'a T>,
}

fn lend<'s>(holder: &'s Holder<'static, Cell<u8>>) -> &'s Holder<'s, Cell<u8>> {
    holder.transform()
}

fn main() {}
