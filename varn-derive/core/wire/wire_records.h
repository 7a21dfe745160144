// The record tags and layout of the wire form (wire.h), shared by its
// decoder and both output encoders.
#pragma once

#include <cstddef>
#include <cstdint>

#include "syntax/token.h"

namespace varn::wire {

enum Tag : uint8_t {
  kIdent = 0,
  kRawIdent = 1,
  kPunctAlone = 2,
  kPunctJoint = 3,
  kLiteral = 4,
  kOpen = 5,
  kClose = 6,
  kText = 7,
  kInputTree = 8,
};

// The output form's layout: a header (status byte, three zero bytes, the
// record count), the records, then their texts.
constexpr size_t kOutputHeaderSize = 8;
// Tag, payload byte, two zero bytes, the span word (or input record index),
// the text's length.
constexpr size_t kOutputRecordSize = 12;

// A u32 in the input form (little-endian) at `at`.
inline uint32_t read_u32le(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

// Inline: asked of every token, by the input encoder and by the output
// encoder's test for unchanged input tokens.
inline uint8_t tag_of(const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident: return t.raw ? kRawIdent : kIdent;
    case TokenKind::Punct: return t.spacing == Spacing::Joint ? kPunctJoint : kPunctAlone;
    case TokenKind::Literal: return kLiteral;
    case TokenKind::Open: return kOpen;
    case TokenKind::Close: return kClose;
  }
  return kIdent;
}

}  // namespace varn::wire
