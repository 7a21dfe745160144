use std::borrow::Cow;
use varn::Varnable;

#[derive(Varnable, Clone)]
enum Token<'a> {
    Word(&'a str),
    Number(i64),
}

#[derive(Varnable)]
struct Query<'a> {
    tokens: Cow<'a, [Token<'a>]>,
}

fn main() {}
