//! The user crate of the clean-build benchmark (scripts/bench-build.sh): a
//! type of each shape users derive on. The same source builds on varn
//! (`derive/`) and on a do-nothing derive on syn 2 (`syn2/`).

use std::borrow::Cow;

use varn::Varnable;

#[derive(Varnable)]
pub struct Record<'a> {
    pub name: &'a str,
    pub fields: Vec<&'a [u8]>,
    pub id: u64,
}

#[derive(Varnable)]
pub struct Span<'a>(pub &'a str, pub usize);

#[derive(Varnable)]
pub enum Token<'a> {
    Word(&'a str),
    Number { value: i64, text: Cow<'a, str> },
    End,
}

#[derive(Varnable)]
#[varn(prove_covariance_manually)]
pub struct Pair<'a, T: Clone> {
    pub label: &'a str,
    pub items: Cow<'a, [T]>,
}

#[derive(Varnable)]
pub struct Limits {
    pub depth: u32,
    pub verbose: bool,
}
