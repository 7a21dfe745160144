// The record tags, the output layout and the byte order of the wire form
// (wire.h), shared by its decoder and both output encoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// The output form's layout, as wire.h describes it. The bridge reads the
// records in place and asserts the same layout at compile time.
constexpr size_t kOutputHeaderSize = 8;
constexpr size_t kOutputRecordSize = 12;
constexpr size_t kRecordWordOffset = 4;
constexpr size_t kRecordLenOffset = 8;

// Every u32 of the wire is little-endian, whatever the machine.
inline uint32_t read_u32le(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  return v;
}

inline void write_u32le(uint8_t* at, uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap32(v);
#endif
  std::memcpy(at, &v, 4);
}

// The tag of a token's record.
inline uint8_t tag_of(const Token& t) {
  switch (t.kind) {
    case TokenKind::Ident: return t.raw ? kRawIdent : kIdent;
    case TokenKind::Punct: return t.spacing == Spacing::Joint ? kPunctJoint : kPunctAlone;
    case TokenKind::Literal: return kLiteral;
    case TokenKind::Open: return kOpen;
    case TokenKind::Close:
    case TokenKind::End: return kClose;
  }
  return kIdent;
}

// An identifier record's name as the input form carries it: under the
// plain tag the bridge sends it as the compiler prints it, so `r#` first
// makes it raw; under the raw tag it comes without `r#`.
struct InputName {
  const uint8_t* data;
  size_t size;
  bool raw;
};

inline InputName input_name(uint8_t tag, const uint8_t* name, size_t size) {
  if (tag == kIdent && size > 2 && name[0] == 'r' && name[1] == '#') return InputName{name + 2, size - 2, true};
  return InputName{name, size, tag == kRawIdent};
}

}  // namespace varn::wire
