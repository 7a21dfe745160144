//! A derive that expands to nothing, for the scale of scripts/bench-build.sh.

use proc_macro::TokenStream;

#[proc_macro_derive(Trivial)]
pub fn trivial(_input: TokenStream) -> TokenStream {
    TokenStream::new()
}
