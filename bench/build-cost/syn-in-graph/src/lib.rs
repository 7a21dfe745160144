//! A derive on syn 2 that the user crate depends on without using it.

use proc_macro::TokenStream;

#[proc_macro_derive(Other)]
pub fn other(input: TokenStream) -> TokenStream {
    let _input = syn::parse_macro_input!(input as syn::DeriveInput);
    quote::quote!().into()
}
