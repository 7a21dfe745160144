// The compact wire form in which token streams cross between the bridge and
// the core. Every u32 in it is little-endian, in both directions.
//
// Input (bridge to core): a sequence of records, each starting with a tag
// byte.
//   0 identifier       UTF-8 name, `r#` first when raw (the compiler prints
//                      it so), up to the next tag (every tag is below 0x20,
//                      and no name holds such a byte) or the end
//   1 raw identifier   the same, the name without `r#`
//   2 punct, alone     u8 character
//   3 punct, joint     u8 character
//   4 literal          u32 length, UTF-8 source text
//   5 group open       u8 delimiter: 0 ( ), 1 [ ], 2 { }, 3 invisible
//   6 group close
// The n-th record (counting opens and closes) carries the input span
// handle n; the bridge keeps the compiler spans: for an open record the
// group's span, for a close record the span of its closing delimiter.
//
// Output (core to bridge): one malloc'd buffer (varn_buffer_free frees it),
// a status byte, then
//   status 0: three zero bytes and a u32 record count, then that many
//             fixed-size records, then the texts they carry, back to back
//             in record order. Each record is 12 bytes, read by the bridge
//             in place: the tag, a payload byte (a punct's character, an
//             open record's delimiter, else 0), two zero bytes, a u32 word
//             and the u32 length of the record's text (0 when it has none).
//             For tags 0 to 6 the word is the span word (Span::bits: top
//             two bits 0 = input span n, 1 = call site, 2 = call site
//             located at input span n; low 30 bits n); a close record's
//             span word is not used (a group has the span of its open
//             record). Two more tags:
//   7 text             Rust source of call-site tokens (whole groups only),
//                      for the bridge to parse in one call: the compiler
//                      gives parsed tokens the call-site span. None when
//                      the bridge asks for none (TextRuns below).
//   8 input tree       word n: the input token of record n unchanged, or
//                      for an open record the whole input group.
//   status 1: a panic: u32 length, UTF-8 message.
// No buffer at all (a null one) is the core out of memory: not even its
// panic could be allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syntax/token.h"
#include "wire/c_api.h"

namespace varn {

// What decoding the input form gives: the tokens and where each record
// starts in the bytes (and last where the last one ends), or, when the
// bytes are malformed or the groups do not balance, `malformed` and nothing.
struct Decoded {
  TokenStream tokens;
  std::vector<uint32_t> record_offsets;
  bool malformed = false;
  bool ok() const { return !malformed; }
};
Decoded decode_input(const uint8_t* data, size_t len);

// The input form as the output encoder sees it: the bytes, where each
// record starts and where the last ends (Decoded::record_offsets).
struct InputRecords {
  const uint8_t* data = nullptr;
  std::vector<uint32_t> offsets;
};

// Runs of fewer call-site tokens go as records: a parse has a fixed cost,
// and so does joining its stream to the trees around it (over the rustc
// benchmark's crate, runs of 10 to 16 tokens are where the two balance).
constexpr size_t kMinTextRun = 12;

// Whether call-site tokens may go as text. rustc gives the tokens it parses
// from text the call-site span, so a run of them crosses in one parse.
// rust-analyzer gives each one its offset in the text, and places that
// offset from the start of the derive's macro function in the bridge's
// source (where it places the call site at the function's name): "go to
// definition" on a method the derive wrote would offer a place in the
// middle of that function's doc comment. For such a compiler the bridge asks
// for no text (VARN_EXPAND_NO_TEXT), and every token goes as its own record.
enum class TextRuns : uint8_t { Allowed, None };

// The output form the bridge rebuilds fastest: call-site runs as text
// (unless `text` is None), input tokens and groups handed back unchanged as
// references, the rest as full records. Throws std::bad_alloc when its
// buffer cannot be had, and std::length_error for an output the wire cannot
// carry.
VarnBuffer encode_output(const TokenStream& tokens, const InputRecords& input, TextRuns text = TextRuns::Allowed);

// A panic with the message `first` followed by `second`, built without
// anything that throws; the null buffer when it cannot be allocated.
VarnBuffer encode_output_panic(const char* first, const char* second = "") noexcept;

}  // namespace varn
