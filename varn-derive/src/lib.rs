//! This package provides the custom derives for the trait `Varnable` of the
//! [`varn`](https://docs.rs/varn) package.
//!
//! The derive itself is written in C++ (the `core/` directory, compiled by
//! the build script); this crate is only the bridge that hands it the
//! compiler's tokens and turns its answer back into tokens.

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
    let input = wire::Input::encode(input);
    let output = ffi::expand(input.bytes());
    match input.decode_output(output.as_slice()) {
        Ok(tokens) => tokens,
        Err(message) => panic!("{}", message),
    }
}

mod ffi {
    #[repr(C)]
    struct VarnBuffer {
        data: *mut u8,
        len: usize,
    }

    extern "C" {
        fn varn_derive_expand(input: *const u8, len: usize) -> VarnBuffer;
        fn varn_buffer_free(buffer: VarnBuffer);
    }

    /// The core's answer, freed by the core's allocator when dropped (also
    /// when decoding it panics).
    pub struct Output(VarnBuffer);

    impl Output {
        pub fn as_slice(&self) -> &[u8] {
            if self.0.data.is_null() {
                return &[];
            }
            // SAFETY: the core hands out `len` initialised bytes at `data`,
            // which stay valid until `varn_buffer_free`.
            unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }

    impl Drop for Output {
        fn drop(&mut self) {
            let buffer = VarnBuffer { data: self.0.data, len: self.0.len };
            // SAFETY: the buffer came from `varn_derive_expand` and is freed
            // once, here.
            unsafe { varn_buffer_free(buffer) }
        }
    }

    pub fn expand(input: &[u8]) -> Output {
        // SAFETY: the core reads exactly `len` bytes from `input` and catches
        // everything it throws, so no unwinding crosses the call.
        Output(unsafe { varn_derive_expand(input.as_ptr(), input.len()) })
    }
}
