//! Zero-copy parsing with values kept next to the buffer they borrow from.
//!
//! Run with `cargo run -p varn --example demo`.

use std::borrow::Cow;

use varn::Varnable;

/// A log line, parsed without copying: every `&str` points into the text.
#[derive(Varnable)]
struct LogLine<'a> {
    level: Level,
    target: &'a str,
    message: &'a str,
}

#[derive(Varnable, Debug, Clone, Copy)]
enum Level {
    Info,
    Warn,
}

/// Tokens of a tiny query language, borrowed from the query text.
#[derive(Varnable, Clone)]
enum Token<'a> {
    Word(&'a str),
    Number(i64),
    Quoted(Cow<'a, str>),
}

/// Tokens with metadata of any type. The compiler takes a `Cow` as
/// invariant in its borrowed type (it holds that type's `ToOwned::Owned`),
/// so it cannot see that `Cow<'a, [Token<'a>]>` is covariant; the marker
/// asks the derive to check each field on its own.
#[derive(Varnable)]
#[varn(prove_covariance_manually)]
struct Query<'a, M> {
    tokens: Cow<'a, [Token<'a>]>,
    meta: M,
}

/// A buffer together with a value that borrows from it: `T` is the value's
/// `'static` form, lent out only for as long as `&self` lives.
struct Parsed<T: for<'a> Varnable<'a>> {
    // Declared first, so dropped before the text it points into.
    value: T,
    text: Box<str>,
}

impl<T: for<'a> Varnable<'a>> Parsed<T> {
    fn new(text: &str, parse: impl for<'a> FnOnce(&'a str) -> <T as Varnable<'a>>::Output) -> Self {
        let text: Box<str> = text.into();
        let value = parse(&text);
        // SAFETY: `value` borrows the heap data of `text`, which stays where
        // it is when the box moves and outlives `value` (field order), and
        // `get` never lends it for longer than `&self`.
        let value = unsafe { T::make(value) };
        Parsed { value, text }
    }

    fn get(&self) -> &<T as Varnable<'_>>::Output {
        self.value.transform()
    }

    fn edit<'s, F>(&'s mut self, f: F)
    where
        F: 'static + for<'b> FnOnce(&'b mut <T as Varnable<'s>>::Output),
    {
        self.value.transform_mut(f);
    }
}

impl std::fmt::Display for LogLine<'_> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        write!(f, "[{:?}] {} says {:?}", self.level, self.target, self.message)
    }
}

impl std::fmt::Display for Token<'_> {
    fn fmt(&self, f: &mut std::fmt::Formatter<'_>) -> std::fmt::Result {
        match self {
            Token::Word(word) => write!(f, "word {word}"),
            Token::Number(n) => write!(f, "number {n}"),
            Token::Quoted(Cow::Borrowed(text)) => write!(f, "quoted {text:?} (borrowed)"),
            Token::Quoted(Cow::Owned(text)) => write!(f, "quoted {text:?} (owned)"),
        }
    }
}

fn show(tokens: &[Token<'_>]) -> String {
    tokens.iter().map(ToString::to_string).collect::<Vec<_>>().join(", ")
}

fn parse_log(text: &str) -> LogLine<'_> {
    let (level, rest) = text.split_once(' ').unwrap_or(("INFO", text));
    let (target, message) = rest.split_once(": ").unwrap_or(("-", rest));
    let level = if level == "WARN" { Level::Warn } else { Level::Info };
    LogLine { level, target, message }
}

fn tokenize(text: &str) -> Vec<Token<'_>> {
    let mut tokens = Vec::new();
    let mut rest = text.trim_start();
    while !rest.is_empty() {
        if let Some(quoted) = rest.strip_prefix('"') {
            let end = quoted.find('"').unwrap_or(quoted.len());
            tokens.push(Token::Quoted(Cow::Borrowed(&quoted[..end])));
            rest = quoted.get(end + 1..).unwrap_or("");
        } else {
            let end = rest.find(' ').unwrap_or(rest.len());
            let word = &rest[..end];
            tokens.push(word.parse().map_or(Token::Word(word), Token::Number));
            rest = &rest[end..];
        }
        rest = rest.trim_start();
    }
    tokens
}

fn main() {
    println!("-- a record parsed from a borrowed buffer");
    let log = Parsed::<LogLine<'static>>::new("WARN net::tcp: connection reset", parse_log);
    let line = log.get();
    println!("{line}");
    println!("buffer of {} bytes; message points into it: {}", log.text.len(), {
        let range = log.text.as_bytes().as_ptr_range();
        range.contains(&line.message.as_ptr())
    });

    println!("\n-- an enum of borrowed tokens, owned together with its text");
    let mut tokens = Parsed::<Vec<Token<'static>>>::new(r#"select name "first name" limit 10"#, tokenize);
    println!("{}", show(tokens.get()));
    // Changes go through `transform_mut`: only 'static data can be stored.
    tokens.edit(|tokens| tokens.push(Token::Quoted(Cow::Owned("added".to_owned()))));
    println!("after an edit: {}", show(tokens.get()));

    println!("\n-- a generic type with the marker, converted by value");
    let text = String::from("count \"open issues\" 42");
    let query = Query { tokens: Cow::Owned(tokenize(&text)), meta: (Level::Info, 3u8) };
    // SAFETY: `stored` is turned back into a borrowed value before `text`
    // is dropped, and not used after that.
    let stored: Query<'static, (Level, u8)> = unsafe { Query::make(query) };
    let query = stored.transform_owned();
    println!("{} tokens, meta {:?}", query.tokens.len(), query.meta);
    println!("{}", show(&query.tokens));
}
