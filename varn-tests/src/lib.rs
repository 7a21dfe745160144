//! Tests only: see `tests/`.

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
