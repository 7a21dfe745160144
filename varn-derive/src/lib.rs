//! This package provides the custom derives for the trait `Varnable` of the
//! [`varn`](https://docs.rs/varn) package.
//!
//! The derive itself is written in C++ (the `core/` directory, compiled by
//! the build script); this crate is only the bridge that hands it the
//! compiler's tokens and turns its answer back into tokens.

mod ffi;
mod wire;

use proc_macro::TokenStream;

/// Custom derive for `varn::Varnable`.
///
/// When a type contains a field whose type has generic parameters that keep
/// the compiler from proving the lifetime covariant (a `Vec<&'a T>` or an
/// `Option<Cow<'a, T>>`, say), the attribute below must be added beside the
/// derive for the derive to work: the generated code then checks each field
/// on its own through its `Varnable` implementation.
///
/// ```ignore
/// #[derive(Varnable)]
/// #[varn(prove_covariance_manually)]
/// ```
///
/// Beyond this case, if the derive's output fails to compile because of
/// lifetime errors, the lifetime is most likely not covariant, and
/// `Varnable` is not safe to implement for the type.
///
/// # Panics
///
/// On a union, which cannot be checked field by field; the compiler shows
/// the panic as an error on the derive.
#[proc_macro_derive(Varnable, attributes(varn))]
pub fn varnable_derive(input: TokenStream) -> TokenStream {
    let mut input = wire::Input::encode(input);
    let output = ffi::expand(input.bytes());
    match input.decode_output(output.as_slice()) {
        Ok(tokens) => tokens,
        Err(message) => panic!("{}", message),
    }
}
