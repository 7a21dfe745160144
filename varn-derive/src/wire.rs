//! Token streams to and from the wire form of `core/wire/wire.h`.
//!
//! Tags: 0 identifier, 1 raw identifier, 2 punct alone, 3 punct joint,
//! 4 literal, 5 group open (delimiter byte), 6 group close.
//!
//! The input is a stream of records: an identifier runs to the next tag,
//! a literal has a u32 little-endian length first. It carries no spans: the
//! n-th record is input span n, kept here with its token.
//!
//! The output is a status byte; for a panic, its message. For tokens, a
//! header with the record count, then fixed-size records read in place
//! (each with a span word, or an input record's index, and a text length),
//! then their texts back to back. Besides the tags above there are 7, a run
//! of call-site tokens as source text, and 8, an input token or group
//! handed back unchanged.
//!
//! Neither direction recurses: the compiler may hand over very deep streams.
//!
//! This code runs at the opt-level of the user's build, unoptimised in every
//! debug build, so it does as little as it can per token: no allocation, one
//! copy of each text, and most of the output handed to the compiler as text
//! that it parses in bulk.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

const IDENT: u8 = 0;
const RAW_IDENT: u8 = 1;
const PUNCT_ALONE: u8 = 2;
const PUNCT_JOINT: u8 = 3;
const LITERAL: u8 = 4;
const OPEN: u8 = 5;
const CLOSE: u8 = 6;
const TEXT: u8 = 7;
const INPUT_TREE: u8 = 8;

const MALFORMED: &str = "internal error: malformed token stream from the core";

/// The encoded input, with what the output may refer back to: the span of
/// every record and its token (none for a close record).
pub struct Input {
    bytes: Vec<u8>,
    /// One entry per record, so one push per record.
    records: Vec<Kept>,
}

/// What the bridge keeps of an input record.
struct Kept {
    span: Span,
    /// None for a close record.
    tree: Option<TokenTree>,
    /// The call site located at `span`, once an output token has asked for
    /// it: each ask is a call into the compiler, and a binding names the
    /// same field several times.
    located: Option<Span>,
}

impl Input {
    pub fn bytes(&self) -> &[u8] {
        &self.bytes
    }

    pub fn encode(stream: TokenStream) -> Input {
        let mut input = Input { bytes: Vec::new(), records: Vec::new() };
        // Each level: the trees left to visit and the span of the close
        // record that ends it (none for the outermost stream).
        let mut stack = vec![(stream.into_iter(), None)];
        while let Some((trees, close)) = stack.last_mut() {
            let Some(tree) = trees.next() else {
                if let Some(span) = close.take() {
                    input.bytes.push(CLOSE);
                    input.records.push(Kept { span, tree: None, located: None });
                }
                stack.pop();
                continue;
            };
            let span = tree.span();
            match &tree {
                TokenTree::Group(group) => {
                    input.bytes.push(OPEN);
                    input.bytes.push(match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Bracket => 1,
                        Delimiter::Brace => 2,
                        Delimiter::None => 3,
                    });
                    stack.push((group.stream().into_iter(), Some(group.span_close())));
                }
                // A raw identifier prints as `r#name`, which the core
                // reads as raw. The name runs to the next tag.
                TokenTree::Ident(ident) => {
                    input.bytes.push(IDENT);
                    append_display(&mut input.bytes, ident);
                }
                TokenTree::Punct(punct) => {
                    input.bytes.push(match punct.spacing() {
                        Spacing::Alone => PUNCT_ALONE,
                        Spacing::Joint => PUNCT_JOINT,
                    });
                    // Punctuation characters are ASCII by construction.
                    input.bytes.push(punct.as_char() as u8);
                }
                TokenTree::Literal(literal) => push_display(&mut input.bytes, LITERAL, literal),
            }
            input.records.push(Kept { span, tree: Some(tree), located: None });
        }
        input
    }

    /// The core's answer as tokens, or the message of the panic it asks for.
    pub fn decode_output(&mut self, bytes: &[u8]) -> Result<TokenStream, String> {
        match bytes.first() {
            Some(0) => self.decode_tokens(bytes).ok_or_else(|| MALFORMED.to_owned()),
            Some(1) => Err(panic_message(&bytes[1..]).unwrap_or(MALFORMED).to_owned()),
            _ => Err(MALFORMED.to_owned()),
        }
    }

    fn decode_tokens(&mut self, bytes: &[u8]) -> Option<TokenStream> {
        let (records, texts) = records_and_texts(bytes)?;
        let kept = &mut self.records[..];
        // Asked once: each ask is a look into the compiler's bridge state.
        let call_site = Span::call_site();
        // The group being filled, and for each enclosing group its delimiter,
        // its span and what it had so far.
        let mut level = Level::default();
        let mut open: Vec<(Delimiter, Span, Level)> = Vec::new();
        let mut text_at: usize = 0;
        let mut i = 0;
        // Indexing and plain arithmetic, no helpers: this loop runs once per
        // output token, unoptimised in every debug build.
        while i < records.len() {
            let record = &records[i];
            i += 1;
            // Most records carry no text.
            let mut text = "";
            if record.len != 0 {
                let text_end = text_at.checked_add(record.len as usize)?;
                text = texts.get(text_at..text_end)?;
                text_at = text_end;
            }
            let tag = record.tag;
            if tag == TEXT {
                let Ok(run) = text.parse::<TokenStream>() else {
                    return None;
                };
                level.push_stream(run);
                continue;
            }
            let index = (record.word & INDEX_MASK) as usize;
            if tag == INPUT_TREE {
                if record.word as usize >= kept.len() {
                    return None;
                }
                level.trees.push(kept[record.word as usize].tree.clone()?);
                continue;
            }
            let span = match record.word >> 30 {
                0 if index < kept.len() => kept[index].span,
                1 => call_site,
                2 if index < kept.len() => match kept[index].located {
                    Some(span) => span,
                    None => {
                        let span = call_site.located_at(kept[index].span);
                        kept[index].located = Some(span);
                        span
                    }
                },
                _ => return None,
            };
            match tag {
                PUNCT_ALONE | PUNCT_JOINT => {
                    let spacing = if tag == PUNCT_JOINT { Spacing::Joint } else { Spacing::Alone };
                    let mut punct = Punct::new(record.byte as char, spacing);
                    punct.set_span(span);
                    level.trees.push(TokenTree::Punct(punct));
                }
                IDENT => level.trees.push(TokenTree::Ident(Ident::new(text, span))),
                RAW_IDENT => level.trees.push(TokenTree::Ident(Ident::new_raw(text, span))),
                LITERAL => {
                    let Ok(mut literal) = text.parse::<Literal>() else {
                        return None;
                    };
                    literal.set_span(span);
                    level.trees.push(TokenTree::Literal(literal));
                }
                OPEN => {
                    let delimiter = match record.byte {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Bracket,
                        2 => Delimiter::Brace,
                        3 => Delimiter::None,
                        _ => return None,
                    };
                    open.push((delimiter, span, std::mem::take(&mut level)));
                }
                CLOSE => {
                    let (delimiter, span, outer) = open.pop()?;
                    let inner = std::mem::replace(&mut level, outer);
                    let mut group = Group::new(delimiter, inner.finish());
                    group.set_span(span);
                    level.trees.push(TokenTree::Group(group));
                }
                _ => return None,
            }
        }
        if !open.is_empty() || text_at != texts.len() {
            return None;
        }
        Some(level.finish())
    }
}

/// One output record as the core lays it out (core/wire/wire_records.h),
/// read in place.
#[repr(C)]
struct Record {
    tag: u8,
    /// A punct's character or a group's delimiter.
    byte: u8,
    _zero: [u8; 2],
    /// The span word, or for an input tree the input record's index.
    word: u32,
    /// The length of the record's text in the texts after the records.
    len: u32,
}

const HEADER_SIZE: usize = 8;
const INDEX_MASK: u32 = (1 << 30) - 1;

/// The records of a token output and the texts behind them.
fn records_and_texts(bytes: &[u8]) -> Option<(&[Record], &str)> {
    if bytes.len() < HEADER_SIZE {
        return None;
    }
    let count = u32::from_ne_bytes([bytes[4], bytes[5], bytes[6], bytes[7]]) as usize;
    let records_end = count.checked_mul(std::mem::size_of::<Record>())?.checked_add(HEADER_SIZE)?;
    if records_end > bytes.len() {
        return None;
    }
    let first = bytes[HEADER_SIZE..].as_ptr();
    if first as usize % std::mem::align_of::<Record>() != 0 {
        return None;
    }
    // SAFETY: `count` records lie between the header and `records_end`
    // (checked above), suitably aligned (checked above); every bit pattern
    // is a valid `Record`, and the bytes outlive the returned slice.
    let records = unsafe { std::slice::from_raw_parts(first.cast::<Record>(), count) };
    let texts = std::str::from_utf8(&bytes[records_end..]).ok()?;
    Some((records, texts))
}

/// Appends the token as the compiler prints it. Through `fmt::Write`, so
/// the text goes straight from the formatter into the buffer; the
/// `io::Write` route adds layers that cost an unoptimised build.
fn append_display(bytes: &mut Vec<u8>, token: &dyn std::fmt::Display) {
    struct Append<'a>(&'a mut Vec<u8>);
    impl std::fmt::Write for Append<'_> {
        fn write_str(&mut self, s: &str) -> std::fmt::Result {
            self.0.extend_from_slice(s.as_bytes());
            Ok(())
        }
    }
    // Writing to a Vec cannot fail.
    let _ = std::fmt::write(&mut Append(bytes), format_args!("{token}"));
}

/// Writes a record's tag, length and text: the token as the compiler
/// prints it, straight into the buffer.
fn push_display(bytes: &mut Vec<u8>, tag: u8, token: &dyn std::fmt::Display) {
    let at = bytes.len();
    bytes.extend_from_slice(&[tag, 0, 0, 0, 0]);
    append_display(bytes, token);
    let len = bytes.len() - at - 5;
    assert!(len <= u32::MAX as usize, "token longer than 4 GiB");
    bytes[at + 1] = len as u8;
    bytes[at + 2] = (len >> 8) as u8;
    bytes[at + 3] = (len >> 16) as u8;
    bytes[at + 4] = (len >> 24) as u8;
}

/// One group's contents as they arrive: streams parsed from text runs and
/// the trees after the last of them. Each becomes one call to the compiler.
#[derive(Default)]
struct Level {
    streams: Vec<TokenStream>,
    trees: Vec<TokenTree>,
}

impl Level {
    fn push_stream(&mut self, stream: TokenStream) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(trees.into_iter().collect());
        }
        self.streams.push(stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            self.streams.push(self.trees.into_iter().collect());
        }
        if self.streams.len() == 1 {
            return self.streams.pop().unwrap_or_default();
        }
        self.streams.into_iter().collect()
    }
}

/// The message of a panic output: a u32 length (little-endian), then the
/// UTF-8 message, to the end.
fn panic_message(bytes: &[u8]) -> Option<&str> {
    if bytes.len() < 4 {
        return None;
    }
    let len = u32::from_le_bytes([bytes[0], bytes[1], bytes[2], bytes[3]]) as usize;
    if bytes.len() - 4 != len {
        return None;
    }
    std::str::from_utf8(&bytes[4..]).ok()
}
