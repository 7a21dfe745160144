// The record tags of the wire form (wire.h) and the writers that both
// output encoders share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "token.h"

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

void put_u32(std::string& out, uint32_t v);
// A u32 length, then the bytes; throws std::length_error past 4 GiB.
void put_text(std::string& out, std::string_view text);
// Inline: both encoders ask it of every token.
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
// The payload that follows the tag in the input form.
void put_payload(std::string& out, const Token& t);

}  // namespace varn::wire
