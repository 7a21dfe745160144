//! `#[derive(Varnable)]` that reads nothing and expands to nothing.

use proc_macro::TokenStream;

#[proc_macro_derive(Varnable, attributes(varn))]
pub fn varnable(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
