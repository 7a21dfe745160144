//! `#[derive(Varnable)]` that parses its input with syn and expands to
//! nothing.

use proc_macro::TokenStream;

#[proc_macro_derive(Varnable, attributes(varn))]
pub fn varnable(input: TokenStream) -> TokenStream {
    let _input = syn::parse_macro_input!(input as syn::DeriveInput);
    quote::quote!().into()
}
