//! Token streams to and from the wire form of `core/wire.h`.
//!
//! Tags: 0 identifier, 1 raw identifier, 2 punct alone, 3 punct joint,
//! 4 literal, 5 group open (delimiter byte), 6 group close. Lengths are u32
//! little-endian. The input carries no spans: the n-th record is input span
//! n, kept here with its token. The output prefixes a status byte and gives
//! every such record a span word after its tag; it adds 7, a run of
//! call-site tokens as source text, and 8, an input token or group handed
//! back unchanged.
//!
//! Neither direction recurses: the compiler may hand over very deep streams.
//!
//! This code runs at the opt-level of the user's build, unoptimised in every
//! debug build, so it does as little as it can per token: no allocation, one
//! copy of each text, and most of the output handed to the compiler as text
//! that it parses in bulk.

use std::io::Write;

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
    spans: Vec<Span>,
    trees: Vec<Option<TokenTree>>,
}

impl Input {
    pub fn bytes(&self) -> &[u8] {
        &self.bytes
    }

    pub fn encode(stream: TokenStream) -> Input {
        let mut input = Input { bytes: Vec::new(), spans: Vec::new(), trees: Vec::new() };
        // Each level: the trees left to visit and the span of the close
        // record that ends it (none for the outermost stream).
        let mut stack = vec![(stream.into_iter(), None)];
        while let Some((trees, close)) = stack.last_mut() {
            let Some(tree) = trees.next() else {
                if let Some(span) = close.take() {
                    input.bytes.push(CLOSE);
                    input.spans.push(span);
                    input.trees.push(None);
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
                // reads as raw.
                TokenTree::Ident(ident) => push_display(&mut input.bytes, IDENT, ident),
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
            input.spans.push(span);
            input.trees.push(Some(tree));
        }
        input
    }

    /// The core's answer as tokens, or the message of the panic it asks for.
    pub fn decode_output(&self, bytes: &[u8]) -> Result<TokenStream, String> {
        match bytes.first() {
            Some(0) => self.decode_tokens(&bytes[1..]).ok_or_else(|| MALFORMED.to_owned()),
            Some(1) => {
                let mut reader = Reader { bytes, at: 1 };
                let message = reader.text().filter(|_| reader.at == bytes.len());
                Err(message.unwrap_or(MALFORMED).to_owned())
            }
            _ => Err(MALFORMED.to_owned()),
        }
    }

    fn decode_tokens(&self, bytes: &[u8]) -> Option<TokenStream> {
        let mut reader = Reader { bytes, at: 0 };
        // Asked once: each ask is a look into the compiler's bridge state.
        let call_site = Span::call_site();
        // The group being filled, and for each enclosing group its delimiter,
        // its span and what it had so far.
        let mut level = Level::default();
        let mut open: Vec<(Delimiter, Span, Level)> = Vec::new();
        while reader.at < bytes.len() {
            let tag = bytes[reader.at];
            reader.at += 1;
            // Every record but text has a u32 next: a span word or a record
            // index.
            let word = reader.u32()?;
            if tag == TEXT {
                let Ok(run) = reader.str(word as usize)?.parse::<TokenStream>() else {
                    return None;
                };
                level.push_stream(run);
                continue;
            }
            if tag == INPUT_TREE {
                let index = word as usize;
                if index >= self.trees.len() {
                    return None;
                }
                level.trees.push(self.trees[index].clone()?);
                continue;
            }
            let span = self.span(word, call_site)?;
            match tag {
                PUNCT_ALONE | PUNCT_JOINT => {
                    let spacing = if tag == PUNCT_JOINT { Spacing::Joint } else { Spacing::Alone };
                    let mut punct = Punct::new(reader.u8()? as char, spacing);
                    punct.set_span(span);
                    level.trees.push(TokenTree::Punct(punct));
                }
                IDENT => level.trees.push(TokenTree::Ident(Ident::new(reader.text()?, span))),
                RAW_IDENT => level.trees.push(TokenTree::Ident(Ident::new_raw(reader.text()?, span))),
                LITERAL => {
                    let Ok(mut literal) = reader.text()?.parse::<Literal>() else {
                        return None;
                    };
                    literal.set_span(span);
                    level.trees.push(TokenTree::Literal(literal));
                }
                OPEN => {
                    let delimiter = match reader.u8()? {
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
        if !open.is_empty() {
            return None;
        }
        Some(level.finish())
    }

    fn span(&self, word: u32, call_site: Span) -> Option<Span> {
        let index = (word & ((1 << 30) - 1)) as usize;
        match word >> 30 {
            0 if index < self.spans.len() => Some(self.spans[index]),
            1 => Some(call_site),
            2 if index < self.spans.len() => Some(call_site.located_at(self.spans[index])),
            _ => None,
        }
    }
}

/// Writes a record's tag, length and text: the token as the compiler
/// prints it, straight into the buffer.
fn push_display(bytes: &mut Vec<u8>, tag: u8, token: &dyn std::fmt::Display) {
    let at = bytes.len();
    bytes.extend_from_slice(&[tag, 0, 0, 0, 0]);
    // Writing to a Vec cannot fail.
    let _ = write!(bytes, "{token}");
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

struct Reader<'a> {
    bytes: &'a [u8],
    at: usize,
}

impl<'a> Reader<'a> {
    fn u8(&mut self) -> Option<u8> {
        if self.at >= self.bytes.len() {
            return None;
        }
        self.at += 1;
        Some(self.bytes[self.at - 1])
    }

    fn u32(&mut self) -> Option<u32> {
        let at = self.at;
        if self.bytes.len() - at < 4 {
            return None;
        }
        self.at = at + 4;
        let b = self.bytes;
        Some(b[at] as u32 | (b[at + 1] as u32) << 8 | (b[at + 2] as u32) << 16 | (b[at + 3] as u32) << 24)
    }

    /// A u32 length, then that many bytes of UTF-8.
    fn text(&mut self) -> Option<&'a str> {
        let len = self.u32()? as usize;
        self.str(len)
    }

    fn str(&mut self, len: usize) -> Option<&'a str> {
        let at = self.at;
        if self.bytes.len() - at < len {
            return None;
        }
        self.at = at + len;
        std::str::from_utf8(&self.bytes[at..at + len]).ok()
    }
}
