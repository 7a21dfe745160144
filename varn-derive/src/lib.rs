//! This package provides the custom derives for the trait `Varnable` of the
//! [`varn`](https://docs.rs/varn) package.
//!
//! Use it through `varn`, which re-exports the derive under its default
//! feature `derive`; `varn`'s documentation shows when a type qualifies, the
//! marker attribute, the errors and the limits.
//!
//! The derive itself is written in C++ (the `core/` directory, compiled by
//! the build script), so building this package needs a C++17 compiler: g++
//! or clang++, or MSVC on Windows; the `CXX` environment variable selects
//! one. This crate is only the bridge that hands the derive the compiler's
//! tokens and turns its answer back into tokens.

mod ffi;
mod wire;

use proc_macro::TokenStream;

/// Custom derive for `varn::Varnable`.
///
/// When a type contains a field whose type has generic parameters that keep
/// the compiler from proving the lifetime covariant, the attribute below
/// must be added beside the derive for the derive to work: the generated
/// code then checks each field on its own through its `Varnable`
/// implementation. The usual case is a `Cow` whose borrowed type carries the
/// lifetime too, such as `Cow<'a, [Token<'a>]>`: a `Cow` holds the borrowed
/// type's `ToOwned::Owned`, an associated type, so the compiler takes it as
/// invariant in that type. `Vec<&'a T>`, `Option<Cow<'a, T>>` and
/// `Cow<'a, [T]>` need no attribute.
///
/// ```ignore
/// #[derive(Varnable)]
/// #[varn(prove_covariance_manually)]
/// ```
///
/// Beyond this case, if the derive's output fails to compile because of
/// lifetime errors, the lifetime is most likely not covariant, and
/// `Varnable` is not safe to implement for the type. The first error,
/// "lifetime may not live long enough", points at the field that keeps the
/// lifetime from being shortened, and its note names the invariant type in
/// it (a `Cell`, a `&mut`, or a `Cow` that needs the attribute).
///
/// A guide from each error to its fix, the limits and a complete example of
/// the attribute are in [`varn`'s documentation](https://docs.rs/varn).
///
/// # Panics
///
/// On a union, which cannot be checked field by field; the compiler shows
/// the panic as an error on the derive.
#[proc_macro_derive(Varnable, attributes(varn))]
pub fn varnable_derive(input: TokenStream) -> TokenStream {
    let mut input = wire::Input::encode(input);
    let output = ffi::expand(input.bytes(), wire::parse_keeps_call_site());
    match input.decode_output(output.as_slice()) {
        Ok(tokens) => tokens,
        Err(message) => panic!("{}", message),
    }
}
