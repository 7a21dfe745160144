//! A derive that expands to nothing; its dependencies are what is measured.

use proc_macro::TokenStream;

#[proc_macro_derive(SynBaseline)]
pub fn syn_baseline(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
