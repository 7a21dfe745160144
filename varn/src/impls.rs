//! Implementations for the types users put in fields.
//!
//! There is deliberately none for `&'static mut T`, `Cell`, `RefCell`,
//! `Mutex`, `RwLock`, function pointers or anything else that is invariant
//! or contravariant in its parameters: shortening their lifetime is not sound, and a missing
//! implementation is what makes the derive refuse such fields.

use core::mem::{self, ManuallyDrop};
use core::ptr;

use crate::Varnable;

/// Moves `value` into `B`.
///
/// # Safety
/// `B` must be `A` with only lifetimes changed, as allowed by variance.
/// `transmute` would be the plain tool, but it refuses generic types whose
/// size depends on a parameter (`Vec<T>` to `Vec<T::Output>`), although
/// layouts never depend on lifetimes.
#[inline]
unsafe fn relabel<A, B>(value: A) -> B {
    let value = ManuallyDrop::new(value);
    // SAFETY: same layout (see above); `value` is not dropped, so ownership
    // moves to the copy.
    unsafe { mem::transmute_copy::<ManuallyDrop<A>, B>(&value) }
}

/// # Safety
/// As for [`relabel`].
#[inline]
unsafe fn relabel_ref<A, B>(value: &A) -> &B {
    // SAFETY: same layout, same borrow.
    unsafe { &*ptr::from_ref(value).cast::<B>() }
}

/// # Safety
/// As for [`relabel`]; moreover nothing that lives shorter than `A`'s
/// lifetimes may be written through the result, which the `'static`,
/// any-borrow closure of `transform_mut` guarantees.
#[inline]
unsafe fn relabel_mut<A, B>(value: &mut A) -> &mut B {
    // SAFETY: same layout, same borrow.
    unsafe { &mut *ptr::from_mut(value).cast::<B>() }
}

macro_rules! lifetime_free {
    ($($(#[$attr:meta])* $ty:ty),* $(,)?) => {$(
        $(#[$attr])*
        // SAFETY: without a lifetime, the shortened form is the type itself.
        unsafe impl<'a> Varnable<'a> for $ty {
            type Output = Self;
            #[inline]
            fn transform(&'a self) -> &'a Self {
                self
            }
            #[inline]
            fn transform_owned(self) -> Self {
                self
            }
            #[inline]
            unsafe fn make(from: Self) -> Self {
                from
            }
            #[inline]
            fn transform_mut<F>(&'a mut self, f: F)
            where
                F: 'static + for<'b> FnOnce(&'b mut Self),
            {
                f(self);
            }
        }
    )*};
}

lifetime_free! {
    u8, u16, u32, u64, u128, usize,
    i8, i16, i32, i64, i128, isize,
    f32, f64, bool, char, (),
    core::time::Duration,
    core::cmp::Ordering,
    core::num::NonZeroU8, core::num::NonZeroU16, core::num::NonZeroU32,
    core::num::NonZeroU64, core::num::NonZeroU128, core::num::NonZeroUsize,
    core::num::NonZeroI8, core::num::NonZeroI16, core::num::NonZeroI32,
    core::num::NonZeroI64, core::num::NonZeroI128, core::num::NonZeroIsize,
    #[cfg(feature = "alloc")] alloc::string::String,
    #[cfg(feature = "alloc")] alloc::boxed::Box<str>,
    #[cfg(feature = "alloc")] alloc::rc::Rc<str>,
    #[cfg(all(feature = "alloc", target_has_atomic = "ptr"))] alloc::sync::Arc<str>,
    core::ops::RangeFull,
    #[cfg(feature = "std")] std::path::PathBuf,
    #[cfg(feature = "std")] std::ffi::OsString,
    #[cfg(feature = "std")] std::time::Instant,
    #[cfg(feature = "std")] std::time::SystemTime,
}

/// Containers whose own lifetimes are their elements': the output maps each
/// element type `T` to `T::Output`.
macro_rules! map_elements {
    ($(
        $(#[$attr:meta])* [$($param:tt)*] $ty:ty => $out:ty $(where { $($bound:tt)* })?;
    )*) => {$(
        $(#[$attr])*
        // SAFETY: every element type is `Varnable`, so its `Output` is itself
        // with the lifetime shortened and it is covariant; the container is
        // covariant in its elements (each invocation below says why), so
        // `$out` is `$ty` with the lifetime shortened, of the same layout.
        unsafe impl<'a, $($param)*> Varnable<'a> for $ty $(where $($bound)*)? {
            type Output = $out;
            #[inline]
            fn transform(&'a self) -> &'a $out {
                // SAFETY: see the impl.
                unsafe { relabel_ref(self) }
            }
            #[inline]
            fn transform_owned(self) -> $out {
                // SAFETY: see the impl.
                unsafe { relabel(self) }
            }
            #[inline]
            unsafe fn make(from: $out) -> Self {
                // SAFETY: see the impl; the caller answers for the lengthened
                // lifetime.
                unsafe { relabel(from) }
            }
            #[inline]
            fn transform_mut<F>(&'a mut self, f: F)
            where
                F: 'static + for<'b> FnOnce(&'b mut $out),
            {
                // SAFETY: see the impl and `relabel_mut`.
                f(unsafe { relabel_mut(self) });
            }
        }
    )*};
}

// Each of these is covariant in every type parameter: it owns its elements
// (or, for `PhantomData`, acts as if it did) and never takes them as
// function arguments or behind interior mutability.
map_elements! {
    [T: Varnable<'a>] Option<T> => Option<T::Output>;
    // A range is its bounds; `Wrapping`, `Reverse` and `ManuallyDrop` are
    // the value itself (the last does not drop it, before or after).
    [T: Varnable<'a>] core::ops::Range<T> => core::ops::Range<T::Output>;
    [T: Varnable<'a>] core::ops::RangeInclusive<T> => core::ops::RangeInclusive<T::Output>;
    [T: Varnable<'a>] core::ops::RangeFrom<T> => core::ops::RangeFrom<T::Output>;
    [T: Varnable<'a>] core::ops::RangeTo<T> => core::ops::RangeTo<T::Output>;
    [T: Varnable<'a>] core::ops::RangeToInclusive<T> => core::ops::RangeToInclusive<T::Output>;
    [T: Varnable<'a>] core::ops::Bound<T> => core::ops::Bound<T::Output>;
    [T: Varnable<'a>] core::num::Wrapping<T> => core::num::Wrapping<T::Output>;
    [T: Varnable<'a>] core::cmp::Reverse<T> => core::cmp::Reverse<T::Output>;
    [T: Varnable<'a>] ManuallyDrop<T> => ManuallyDrop<T::Output>;
    [T: Varnable<'a>, E: Varnable<'a>] Result<T, E> => Result<T::Output, E::Output>;
    [T: Varnable<'a>] core::marker::PhantomData<T> => core::marker::PhantomData<T::Output>;
    [T: Varnable<'a>, const N: usize] [T; N] => [T::Output; N];
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::boxed::Box<T> => alloc::boxed::Box<T::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::boxed::Box<[T]> => alloc::boxed::Box<[T::Output]>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::vec::Vec<T> => alloc::vec::Vec<T::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::collections::VecDeque<T> => alloc::collections::VecDeque<T::Output>;
    #[cfg(feature = "alloc")]
    [K: Varnable<'a>, V: Varnable<'a>] alloc::collections::BTreeMap<K, V>
        => alloc::collections::BTreeMap<K::Output, V::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::collections::BTreeSet<T> => alloc::collections::BTreeSet<T::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::collections::BinaryHeap<T> => alloc::collections::BinaryHeap<T::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::collections::LinkedList<T> => alloc::collections::LinkedList<T::Output>;
    // The hasher is kept as it is: it is `'static` like the map, and the
    // keys hash alike at either lifetime.
    #[cfg(feature = "std")]
    [K: Varnable<'a>, V: Varnable<'a>, S: 'static] std::collections::HashMap<K, V, S>
        => std::collections::HashMap<K::Output, V::Output, S>;
    #[cfg(feature = "std")]
    [T: Varnable<'a>, S: 'static] std::collections::HashSet<T, S>
        => std::collections::HashSet<T::Output, S>;
    // Shared ownership is still covariant: the pointee can only be read.
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::rc::Rc<T> => alloc::rc::Rc<T::Output>;
    #[cfg(feature = "alloc")]
    [T: Varnable<'a>] alloc::rc::Rc<[T]> => alloc::rc::Rc<[T::Output]>;
    #[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
    [T: Varnable<'a>] alloc::sync::Arc<T> => alloc::sync::Arc<T::Output>;
    #[cfg(all(feature = "alloc", target_has_atomic = "ptr"))]
    [T: Varnable<'a>] alloc::sync::Arc<[T]> => alloc::sync::Arc<[T::Output]>;
}

macro_rules! tuples {
    ($(($($name:ident),+))*) => {
        map_elements! {
            $([$($name: Varnable<'a>),+] ($($name,)+) => ($($name::Output,)+);)*
        }
    };
}

tuples! {
    (T0)
    (T0, T1)
    (T0, T1, T2)
    (T0, T1, T2, T3)
    (T0, T1, T2, T3, T4)
    (T0, T1, T2, T3, T4, T5)
    (T0, T1, T2, T3, T4, T5, T6)
    (T0, T1, T2, T3, T4, T5, T6, T7)
    (T0, T1, T2, T3, T4, T5, T6, T7, T8)
    (T0, T1, T2, T3, T4, T5, T6, T7, T8, T9)
    (T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10)
    (T0, T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, T11)
}

// References and `Cow`s map their pointee too, rather than keeping it as it
// is: with `#[varn(prove_covariance_manually)]` the derive checks a field
// `&'a Cell<&'a u8>` as `&'static Cell<&'static u8>: Varnable`, which must
// fail, since only the outer lifetime could be shortened. Pointees without
// lifetimes (`str`, `CStr`, `Path`, `OsStr`) have implementations of their
// own.
map_elements! {
    // Shared references are covariant in their lifetime and their pointee.
    [T: Varnable<'a>] &'static T => &'a T::Output;
    [T: Varnable<'a>] &'static [T] => &'a [T::Output];
    // `Cow` is covariant in its lifetime; its pointee is only read, and
    // mapping the pointee maps the owned form with it (`[T]` owns `Vec<T>`).
    #[cfg(feature = "alloc")]
    [T: Varnable<'a> + Clone] alloc::borrow::Cow<'static, T> => alloc::borrow::Cow<'a, T::Output>
        where { T::Output: Clone };
    #[cfg(feature = "alloc")]
    [T: Varnable<'a> + Clone] alloc::borrow::Cow<'static, [T]> => alloc::borrow::Cow<'a, [T::Output]>
        where { T::Output: Clone };
}

macro_rules! lifetime_free_pointee {
    ($($(#[$attr:meta])* $ty:ty => $out:ty;)*) => {
        map_elements! {
            $($(#[$attr])* [] $ty => $out;)*
        }
    };
}

lifetime_free_pointee! {
    &'static str => &'a str;
    &'static core::ffi::CStr => &'a core::ffi::CStr;
    #[cfg(feature = "alloc")]
    alloc::borrow::Cow<'static, str> => alloc::borrow::Cow<'a, str>;
    #[cfg(feature = "alloc")]
    alloc::borrow::Cow<'static, core::ffi::CStr> => alloc::borrow::Cow<'a, core::ffi::CStr>;
    #[cfg(feature = "std")]
    &'static std::path::Path => &'a std::path::Path;
    #[cfg(feature = "std")]
    &'static std::ffi::OsStr => &'a std::ffi::OsStr;
    #[cfg(feature = "std")]
    alloc::borrow::Cow<'static, std::path::Path> => alloc::borrow::Cow<'a, std::path::Path>;
    #[cfg(feature = "std")]
    alloc::borrow::Cow<'static, std::ffi::OsStr> => alloc::borrow::Cow<'a, std::ffi::OsStr>;
}
