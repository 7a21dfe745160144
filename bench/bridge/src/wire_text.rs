//! A copy of varn-derive's src/wire.rs with one more output record: tag 7,
//! a run of call-site tokens as Rust source text, parsed in one call
//! (`str::parse`) instead of being rebuilt token by token. A prototype of a
//! cheaper rebuild, measured by scripts/bench-rustc.py --suite rebuild.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

const IDENT: u8 = 0;
const RAW_IDENT: u8 = 1;
const PUNCT_ALONE: u8 = 2;
const PUNCT_JOINT: u8 = 3;
const LITERAL: u8 = 4;
const OPEN: u8 = 5;
const CLOSE: u8 = 6;
const TEXT: u8 = 7;

/// A level's streams from text runs and the trees after them, as one stream.
fn finish(trees: Vec<TokenTree>, mut pieces: Vec<TokenStream>) -> TokenStream {
    if pieces.is_empty() {
        return trees.into_iter().collect();
    }
    if !trees.is_empty() {
        pieces.push(trees.into_iter().collect());
    }
    pieces.into_iter().collect()
}

const MALFORMED: &str = "internal error: malformed token stream from the core";

/// The encoded input, with what the output may refer back to: the span of
/// every record and the literals, each with its record index and where its
/// text lies in `bytes` (in increasing order of index).
pub struct Input {
    bytes: Vec<u8>,
    spans: Vec<Span>,
    literals: Vec<(usize, Literal, std::ops::Range<usize>)>,
}

impl Input {
    pub fn bytes(&self) -> &[u8] {
        &self.bytes
    }

    pub fn encode(stream: TokenStream) -> Input {
        let mut input = Input { bytes: Vec::new(), spans: Vec::new(), literals: Vec::new() };
        // Each level: the trees left to visit and the span of the close
        // record that ends it (none for the outermost stream).
        let mut stack = vec![(stream.into_iter(), None)];
        while let Some((trees, close)) = stack.last_mut() {
            let Some(tree) = trees.next() else {
                if let Some(span) = close.take() {
                    input.record(CLOSE, span);
                }
                stack.pop();
                continue;
            };
            match tree {
                TokenTree::Group(group) => {
                    input.record(OPEN, group.span());
                    input.bytes.push(match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Bracket => 1,
                        Delimiter::Brace => 2,
                        Delimiter::None => 3,
                    });
                    stack.push((group.stream().into_iter(), Some(group.span_close())));
                }
                TokenTree::Ident(ident) => {
                    let name = ident.to_string();
                    match name.strip_prefix("r#") {
                        Some(raw) => input.text(RAW_IDENT, ident.span(), raw),
                        None => input.text(IDENT, ident.span(), &name),
                    };
                }
                TokenTree::Punct(punct) => {
                    let tag = match punct.spacing() {
                        Spacing::Alone => PUNCT_ALONE,
                        Spacing::Joint => PUNCT_JOINT,
                    };
                    input.record(tag, punct.span());
                    // Punctuation characters are ASCII by construction.
                    input.bytes.push(u8::try_from(punct.as_char()).unwrap_or(b'?'));
                }
                TokenTree::Literal(literal) => {
                    let index = input.spans.len();
                    let text = input.text(LITERAL, literal.span(), &literal.to_string());
                    input.literals.push((index, literal, text));
                }
            }
        }
        input
    }

    fn record(&mut self, tag: u8, span: Span) {
        self.bytes.push(tag);
        self.spans.push(span);
    }

    /// Writes a record with a text payload; returns where the text lies.
    fn text(&mut self, tag: u8, span: Span, text: &str) -> std::ops::Range<usize> {
        self.record(tag, span);
        let len = u32::try_from(text.len()).expect("token longer than 4 GiB");
        self.bytes.extend_from_slice(&len.to_le_bytes());
        let start = self.bytes.len();
        self.bytes.extend_from_slice(text.as_bytes());
        start..self.bytes.len()
    }

    /// The core's output as tokens, or the message of the panic it asks for.
    pub fn decode_output(&self, bytes: &[u8]) -> Result<TokenStream, String> {
        let mut reader = Reader(bytes);
        match reader.u8() {
            Some(0) => self.decode_tokens(reader).ok_or_else(|| MALFORMED.to_owned()),
            Some(1) => {
                let message = reader.text().filter(|_| reader.0.is_empty());
                Err(message.unwrap_or(MALFORMED).to_owned())
            }
            _ => Err(MALFORMED.to_owned()),
        }
    }

    fn decode_tokens(&self, mut reader: Reader) -> Option<TokenStream> {
        // The trees of the group being filled and the streams before them
        // (from text runs), and for each enclosing group its delimiter, its
        // span and what it had before.
        let mut trees: Vec<TokenTree> = Vec::new();
        let mut pieces: Vec<TokenStream> = Vec::new();
        let mut open: Vec<(Delimiter, Span, Vec<TokenTree>, Vec<TokenStream>)> = Vec::new();
        while let Some(tag) = reader.u8() {
            let word = reader.u32()?;
            let span = self.span(word)?;
            match tag {
                IDENT => trees.push(Ident::new(reader.text()?, span).into()),
                RAW_IDENT => trees.push(Ident::new_raw(reader.text()?, span).into()),
                PUNCT_ALONE | PUNCT_JOINT => {
                    let spacing = if tag == PUNCT_JOINT { Spacing::Joint } else { Spacing::Alone };
                    let mut punct = Punct::new(char::from(reader.u8()?), spacing);
                    punct.set_span(span);
                    trees.push(punct.into());
                }
                LITERAL => trees.push(self.literal(word, span, reader.text()?)?.into()),
                TEXT => {
                    let run: TokenStream = reader.text()?.parse().ok()?;
                    if !trees.is_empty() {
                        pieces.push(std::mem::take(&mut trees).into_iter().collect());
                    }
                    pieces.push(run);
                }
                OPEN => {
                    let delimiter = match reader.u8()? {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Bracket,
                        2 => Delimiter::Brace,
                        3 => Delimiter::None,
                        _ => return None,
                    };
                    open.push((delimiter, span, std::mem::take(&mut trees), std::mem::take(&mut pieces)));
                }
                CLOSE => {
                    let (delimiter, span, outer, outer_pieces) = open.pop()?;
                    let inner = std::mem::replace(&mut trees, outer);
                    let inner_pieces = std::mem::replace(&mut pieces, outer_pieces);
                    let mut group = Group::new(delimiter, finish(inner, inner_pieces));
                    group.set_span(span);
                    trees.push(group.into());
                }
                _ => return None,
            }
        }
        open.is_empty().then(|| finish(trees, pieces))
    }

    fn span(&self, word: u32) -> Option<Span> {
        let index = (word & ((1 << 30) - 1)) as usize;
        match word >> 30 {
            0 => self.spans.get(index).copied(),
            1 => Some(Span::call_site()),
            2 => Some(Span::call_site().located_at(*self.spans.get(index)?)),
            _ => None,
        }
    }

    /// An input literal keeps its compiler token when the core hands it back
    /// unchanged; any other text is parsed anew.
    fn literal(&self, word: u32, span: Span, text: &str) -> Option<Literal> {
        if word >> 30 == 0 {
            let index = word as usize;
            if let Ok(found) = self.literals.binary_search_by_key(&index, |(at, ..)| *at) {
                let (_, literal, range) = &self.literals[found];
                if self.bytes[range.clone()] == *text.as_bytes() {
                    return Some(literal.clone());
                }
            }
        }
        let mut literal: Literal = text.parse().ok()?;
        literal.set_span(span);
        Some(literal)
    }
}

struct Reader<'a>(&'a [u8]);

impl<'a> Reader<'a> {
    fn u8(&mut self) -> Option<u8> {
        let (&first, rest) = self.0.split_first()?;
        self.0 = rest;
        Some(first)
    }

    fn u32(&mut self) -> Option<u32> {
        let (word, rest) = self.0.split_first_chunk::<4>()?;
        self.0 = rest;
        Some(u32::from_le_bytes(*word))
    }

    fn text(&mut self) -> Option<&'a str> {
        let len = usize::try_from(self.u32()?).ok()?;
        if len > self.0.len() {
            return None;
        }
        let (text, rest) = self.0.split_at(len);
        self.0 = rest;
        std::str::from_utf8(text).ok()
    }
}
