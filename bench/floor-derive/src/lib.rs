//! `#[derive(Varnable)]` at its floor: every input token read once (groups
//! entered, identifier and literal text taken, punctuation characters and
//! delimiters looked at), then the impl that the real derive gives for this
//! type, parsed from prebuilt text.
//!
//! With `VARN_BENCH_LOG=FILE` in the compiler's environment each invocation
//! appends `floor read_ns parse_ns` to FILE.

use std::hint::black_box;
use std::io::Write;
use std::time::Instant;

use proc_macro::{TokenStream, TokenTree};

include!(concat!(env!("OUT_DIR"), "/table.rs"));

#[proc_macro_derive(Varnable, attributes(varn))]
pub fn varnable_floor(input: TokenStream) -> TokenStream {
    let start = Instant::now();
    let name = read_every_token(input);
    let read_at = Instant::now();
    let Ok(found) = TABLE.binary_search_by_key(&name.as_str(), |(n, _)| n) else {
        panic!("no prebuilt impl for `{}`", name);
    };
    let output = TABLE[found].1.parse().expect("prebuilt impl does not tokenize");
    let parsed_at = Instant::now();
    if let Some(path) = std::env::var_os("VARN_BENCH_LOG") {
        let line =
            format!("floor {} {}\n", (read_at - start).as_nanos(), (parsed_at - read_at).as_nanos());
        let mut file = std::fs::OpenOptions::new().create(true).append(true).open(path).unwrap();
        file.write_all(line.as_bytes()).unwrap();
    }
    output
}

/// Walks the whole stream without recursion; returns the name that follows
/// the item's `struct`, `enum` or `union`.
fn read_every_token(input: TokenStream) -> String {
    let mut name: Option<String> = None;
    let mut keyword_seen = false;
    let mut stack = vec![input.into_iter()];
    while let Some(trees) = stack.last_mut() {
        let Some(tree) = trees.next() else {
            stack.pop();
            continue;
        };
        let top_level = stack.len() == 1;
        match tree {
            TokenTree::Group(group) => {
                black_box(group.delimiter());
                stack.push(group.stream().into_iter());
            }
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                if top_level && name.is_none() {
                    if keyword_seen {
                        name = Some(text);
                    } else {
                        keyword_seen = matches!(text.as_str(), "struct" | "enum" | "union");
                    }
                } else {
                    black_box(text);
                }
            }
            TokenTree::Punct(punct) => {
                black_box(punct.as_char());
            }
            TokenTree::Literal(literal) => {
                black_box(literal.to_string());
            }
        }
    }
    name.expect("no struct, enum or union in the derive input")
}
