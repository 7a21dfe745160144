//! Token streams to and from the wire form, which `core/wire/wire.h`
//! describes: its records, tags, layout and byte order. The input carries
//! no spans: the n-th record is input span n, kept here with its token.
//!
//! Neither direction recurses: the compiler may hand over very deep streams.
//! Every vector that grows with the input or the output grows fallibly
//! (`reserve`), so that memory running out ends in the derive's panic, an
//! error on the derive, rather than in an abort of the compiler.
//!
//! This code runs at the opt-level of the user's build, unoptimised in every
//! debug build, so it does as little as it can per token: no allocation, one
//! copy of each text, and most of the output handed to the compiler as text
//! that it parses in bulk (where its parse gives the call-site span:
//! `parse_keeps_call_site`).

use std::sync::OnceLock;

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

/// Room for `additional` more elements in `vec`, or the derive's
/// out-of-memory panic: the compiler reports a panic as an error on the
/// derive, where a failed allocation would abort it. Inlined even
/// unoptimised, as it runs for every token.
#[inline(always)]
fn reserve<T>(vec: &mut Vec<T>, additional: usize) {
    if vec.capacity() - vec.len() < additional && vec.try_reserve(additional).is_err() {
        out_of_memory();
    }
}

/// A push that grows the vector through `reserve`.
#[inline(always)]
fn push<T>(vec: &mut Vec<T>, value: T) {
    reserve(vec, 1);
    vec.push(value);
}

/// The core's own message; a literal, so that the panic allocates nothing.
#[cold]
fn out_of_memory() -> ! {
    panic!("internal error: out of memory in the derive")
}

/// Whether the compiler gives the tokens it parses from text the call-site
/// span, as rustc does: then runs of call-site tokens may cross as text.
/// rust-analyzer gives each parsed token its offset in the text and places
/// it from the start of this crate's macro function (the call site being
/// the function's name), so that navigating to a method the derive wrote
/// would offer a place inside the function's doc comment; there every token
/// crosses as its own record instead. Asked of the compiler once per
/// process, as it is the same for every invocation: a parse, a look at the
/// token and two spans printed (the only stable way to compare spans).
pub fn parse_keeps_call_site() -> bool {
    static KEEPS: OnceLock<bool> = OnceLock::new();
    *KEEPS.get_or_init(|| {
        let parsed = "x".parse::<TokenStream>().ok().and_then(|stream| stream.into_iter().next());
        parsed.is_some_and(|token| format!("{:?}", token.span()) == format!("{:?}", Span::call_site()))
    })
}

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
        let mut stack = Vec::new();
        push(&mut stack, (stream.into_iter(), None));
        while let Some((trees, close)) = stack.last_mut() {
            // The most any record takes before its text.
            reserve(&mut input.bytes, 5);
            let Some(tree) = trees.next() else {
                if let Some(span) = close.take() {
                    input.bytes.push(CLOSE);
                    push(&mut input.records, Kept { span, tree: None, located: None });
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
                    push(&mut stack, (group.stream().into_iter(), Some(group.span_close())));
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
            push(&mut input.records, Kept { span, tree: Some(tree), located: None });
        }
        input
    }

    /// The core's answer as tokens, or the message of the panic it asks
    /// for. No answer at all (the null buffer) is the core out of memory,
    /// and ends in the out-of-memory panic here.
    pub fn decode_output(&mut self, bytes: &[u8]) -> Result<TokenStream, String> {
        match bytes.first() {
            Some(0) => self.decode_tokens(bytes).ok_or_else(|| MALFORMED.to_owned()),
            Some(1) => Err(panic_message(&bytes[1..]).unwrap_or(MALFORMED).to_owned()),
            Some(_) => Err(MALFORMED.to_owned()),
            None => out_of_memory(),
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
            let tag = record.tag;
            let word = u32::from_le(record.word);
            let len = u32::from_le(record.len) as usize;
            // Most records carry no text.
            let mut text = "";
            if len != 0 {
                let text_end = text_at.checked_add(len)?;
                text = texts.get(text_at..text_end)?;
                text_at = text_end;
            }
            if tag == TEXT {
                let Ok(run) = text.parse::<TokenStream>() else {
                    return None;
                };
                level.push_stream(run);
                continue;
            }
            let index = (word & INDEX_MASK) as usize;
            if tag == INPUT_TREE {
                if word as usize >= kept.len() {
                    return None;
                }
                push(&mut level.trees, kept[word as usize].tree.clone()?);
                continue;
            }
            let span = match word >> 30 {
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
                    push(&mut level.trees, TokenTree::Punct(punct));
                }
                IDENT => push(&mut level.trees, TokenTree::Ident(Ident::new(text, span))),
                RAW_IDENT => push(&mut level.trees, TokenTree::Ident(Ident::new_raw(text, span))),
                LITERAL => {
                    let Ok(mut literal) = text.parse::<Literal>() else {
                        return None;
                    };
                    literal.set_span(span);
                    push(&mut level.trees, TokenTree::Literal(literal));
                }
                OPEN => {
                    let delimiter = match record.byte {
                        0 => Delimiter::Parenthesis,
                        1 => Delimiter::Bracket,
                        2 => Delimiter::Brace,
                        3 => Delimiter::None,
                        _ => return None,
                    };
                    push(&mut open, (delimiter, span, std::mem::take(&mut level)));
                }
                CLOSE => {
                    let (delimiter, span, outer) = open.pop()?;
                    let inner = std::mem::replace(&mut level, outer);
                    let mut group = Group::new(delimiter, inner.finish());
                    group.set_span(span);
                    push(&mut level.trees, TokenTree::Group(group));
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
/// read in place; its words are little-endian.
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

/// The core's `kOutputHeaderSize` and `kOutputRecordSize`.
const HEADER_SIZE: usize = 8;
const RECORD_SIZE: usize = 12;
const INDEX_MASK: u32 = (1 << 30) - 1;

// `Record` is the core's layout (its `kRecordWordOffset` and
// `kRecordLenOffset` are 4 and 8), and the records after the header are
// aligned for it.
const _: () = assert!(
    std::mem::size_of::<Record>() == RECORD_SIZE
        && std::mem::align_of::<Record>() == 4
        && std::mem::offset_of!(Record, byte) == 1
        && std::mem::offset_of!(Record, word) == 4
        && std::mem::offset_of!(Record, len) == 8
        && HEADER_SIZE % std::mem::align_of::<Record>() == 0,
    "Record does not match the core's output record"
);

/// The records of a token output and the texts behind them.
fn records_and_texts(bytes: &[u8]) -> Option<(&[Record], &str)> {
    if bytes.len() < HEADER_SIZE {
        return None;
    }
    let count = u32::from_le_bytes([bytes[4], bytes[5], bytes[6], bytes[7]]) as usize;
    let records_end = count.checked_mul(RECORD_SIZE)?.checked_add(HEADER_SIZE)?;
    if records_end > bytes.len() {
        return None;
    }
    let first = bytes[HEADER_SIZE..].as_ptr();
    if first as usize % std::mem::align_of::<Record>() != 0 {
        return None;
    }
    // SAFETY: `count` records lie between the header and `records_end`
    // (checked above), suitably aligned (checked above; the core's buffer
    // always is); every bit pattern is a valid `Record`, and the bytes
    // outlive the returned slice.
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
            reserve(self.0, s.len());
            self.0.extend_from_slice(s.as_bytes());
            Ok(())
        }
    }
    // Writing to a Vec cannot fail: it grows or panics.
    let _ = std::fmt::write(&mut Append(bytes), format_args!("{token}"));
}

/// Writes a record's tag, length and text: the token as the compiler
/// prints it, straight into the buffer.
fn push_display(bytes: &mut Vec<u8>, tag: u8, token: &dyn std::fmt::Display) {
    let at = bytes.len();
    reserve(bytes, 5);
    bytes.extend_from_slice(&[tag, 0, 0, 0, 0]);
    append_display(bytes, token);
    let Ok(len) = u32::try_from(bytes.len() - at - 5) else {
        panic!("token longer than 4 GiB");
    };
    bytes[at + 1..at + 5].copy_from_slice(&len.to_le_bytes());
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
            push(&mut self.streams, trees.into_iter().collect());
        }
        push(&mut self.streams, stream);
    }

    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return self.trees.into_iter().collect();
        }
        if !self.trees.is_empty() {
            push(&mut self.streams, self.trees.into_iter().collect());
        }
        if self.streams.len() == 1 {
            return self.streams.pop().unwrap_or_default();
        }
        self.streams.into_iter().collect()
    }
}

/// The message of a panic output: a u32 length, then the UTF-8 message, to
/// the end.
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

#[cfg(test)]
mod tests {
    //! What runs without the compiler: proc_macro's types work only inside
    //! a macro, so these stop short of building a token.

    use super::*;

    const OUT_OF_MEMORY: &str = "internal error: out of memory in the derive";

    fn no_input() -> Input {
        Input { bytes: Vec::new(), records: Vec::new() }
    }

    fn outcome(bytes: &[u8]) -> Result<(), String> {
        no_input().decode_output(bytes).map(|_| ())
    }

    #[test]
    #[should_panic(expected = "internal error: out of memory in the derive")]
    fn growth_past_what_the_allocator_gives_is_the_out_of_memory_panic() {
        // A size that is a valid layout but more than any address space.
        let mut bytes = vec![0u8];
        reserve(&mut bytes, isize::MAX as usize / 2);
    }

    #[test]
    #[should_panic(expected = "internal error: out of memory in the derive")]
    fn growth_past_the_largest_vector_is_the_out_of_memory_panic() {
        let mut records = vec![0u64];
        reserve(&mut records, usize::MAX);
    }

    #[test]
    #[should_panic(expected = "internal error: out of memory in the derive")]
    fn no_answer_from_the_core_is_the_out_of_memory_panic() {
        let _ = outcome(&[]);
    }

    #[test]
    fn panics_come_back_with_their_message() {
        let mut answer = vec![1, 4, 0, 0, 0];
        answer.extend_from_slice(b"boom");
        assert_eq!(outcome(&answer), Err("boom".to_owned()));
        let oom = [&[1, OUT_OF_MEMORY.len() as u8, 0, 0, 0][..], OUT_OF_MEMORY.as_bytes()].concat();
        assert_eq!(outcome(&oom), Err(OUT_OF_MEMORY.to_owned()));
        for malformed in [&[1, 5, 0, 0, 0, b'b'][..], &[1, 1, 0, 0], &[1, 1, 0, 0, 0, 0xff], &[2]] {
            assert_eq!(outcome(malformed), Err(MALFORMED.to_owned()), "{malformed:?}");
        }
    }

    /// An output of tokens with `records` (tag, byte, word, length) and
    /// `texts`, in a buffer aligned as the core's is.
    fn tokens_output(records: &[(u8, u8, u32, u32)], texts: &[u8]) -> (Vec<u32>, usize) {
        let mut bytes = vec![0, 0, 0, 0];
        bytes.extend_from_slice(&(records.len() as u32).to_le_bytes());
        for &(tag, byte, word, len) in records {
            bytes.extend_from_slice(&[tag, byte, 0, 0]);
            bytes.extend_from_slice(&word.to_le_bytes());
            bytes.extend_from_slice(&len.to_le_bytes());
        }
        bytes.extend_from_slice(texts);
        let mut words = vec![0u32; bytes.len().div_ceil(4) + 1];
        as_bytes_mut(&mut words)[..bytes.len()].copy_from_slice(&bytes);
        (words, bytes.len())
    }

    fn as_bytes_mut(words: &mut [u32]) -> &mut [u8] {
        // SAFETY: the bytes of a u32 slice, of its length in bytes.
        unsafe { std::slice::from_raw_parts_mut(words.as_mut_ptr().cast(), words.len() * 4) }
    }

    fn as_bytes(words: &[u32], len: usize) -> &[u8] {
        assert!(len <= words.len() * 4);
        // SAFETY: as above, and no further than the slice.
        unsafe { std::slice::from_raw_parts(words.as_ptr().cast(), len) }
    }

    #[test]
    fn records_are_read_in_place_with_little_endian_words() {
        let (words, len) = tokens_output(&[(IDENT, 0, 3, 2), (OPEN, 2, (2 << 30) | 0x1234, 0)], b"ab");
        let (records, texts) = records_and_texts(as_bytes(&words, len)).expect("well formed");
        let read: Vec<_> = records.iter().map(|r| (r.tag, r.byte, u32::from_le(r.word), u32::from_le(r.len))).collect();
        assert_eq!(read, [(IDENT, 0, 3, 2), (OPEN, 2, (2 << 30) | 0x1234, 0)]);
        assert_eq!(texts, "ab");
    }

    #[test]
    fn a_token_output_the_records_do_not_fit_is_refused() {
        let (words, len) = tokens_output(&[(IDENT, 0, 0, 1)], b"x");
        let bytes = as_bytes(&words, len);
        assert!(records_and_texts(&bytes[..7]).is_none(), "header cut short");
        assert!(records_and_texts(&bytes[..HEADER_SIZE + RECORD_SIZE - 1]).is_none(), "record cut short");
        let mut count_too_large = bytes.to_vec();
        count_too_large[4..8].copy_from_slice(&u32::MAX.to_le_bytes());
        assert!(records_and_texts(&count_too_large).is_none());
        let (words, len) = tokens_output(&[(LITERAL, 0, 0, 1)], &[0xff]);
        assert!(records_and_texts(as_bytes(&words, len)).is_none(), "texts not UTF-8");
        // The same output one byte further on: the records misaligned.
        let (mut words, len) = tokens_output(&[(IDENT, 0, 0, 1)], b"x");
        as_bytes_mut(&mut words).copy_within(0..len, 1);
        assert!(records_and_texts(&as_bytes(&words, len + 1)[1..]).is_none(), "misaligned");
        assert_eq!(outcome(&as_bytes(&words, len + 1)[1..]), Err(MALFORMED.to_owned()));
    }

    #[test]
    fn a_literal_goes_as_its_little_endian_length_and_its_text() {
        let mut bytes = vec![IDENT, b'x'];
        push_display(&mut bytes, LITERAL, &"\"\u{e9}\"");
        assert_eq!(bytes, [IDENT, b'x', LITERAL, 4, 0, 0, 0, b'"', 0xc3, 0xa9, b'"']);
    }
}
