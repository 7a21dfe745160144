//! Tests only: see `tests/`. What several of them share is here.

/// Checks every conversion on `value`, which borrows from the caller's data:
/// `make` to the 'static form, `transform` and `transform_owned` back, and
/// `transform_mut` with `change` (compared with the same change applied to
/// a copy).
#[macro_export]
macro_rules! check_conversions {
    ($static_ty:ty, $value:expr, $change:expr) => {{
        let value: <$static_ty as ::varn::Varnable<'_>>::Output = $value;
        let expected = value.clone();
        // SAFETY: `stored` and everything made from it are dropped before
        // the data `value` borrows.
        let mut stored: $static_ty = unsafe { <$static_ty as ::varn::Varnable>::make(value) };
        assert_eq!(*::varn::Varnable::transform(&stored), expected);
        let mut changed = expected.clone();
        $change(&mut changed);
        ::varn::Varnable::transform_mut(&mut stored, $change);
        assert_eq!(*::varn::Varnable::transform(&stored), changed);
        assert_eq!(::varn::Varnable::transform_owned(stored), changed);
    }};
}

/// The Rust examples of the READMEs, compiled and run as doctests, so that
/// what the project and the registry pages show stays true.
#[cfg(doctest)]
pub mod readmes {
    #[doc = include_str!("../../README.md")]
    pub struct Project;

    #[doc = include_str!("../../varn/README.md")]
    pub struct Varn;

    #[doc = include_str!("../../varn-derive/README.md")]
    pub struct VarnDerive;
}
