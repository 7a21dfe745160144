#include "wire/wire.h"

#include <limits>

#include "wire/wire_records.h"

namespace varn {

using namespace wire;

namespace {

// Reads the input form; every read checks what is left first, so no byte
// past `end` is ever touched.
class Reader {
 public:
  Reader(const uint8_t* data, size_t len) : pos_(data), end_(data + len) {}

  bool at_end() const { return pos_ == end_; }
  size_t offset(const uint8_t* start) const { return static_cast<size_t>(pos_ - start); }

  bool u8(uint8_t& out) {
    if (pos_ == end_) return false;
    out = *pos_++;
    return true;
  }

  bool u32(uint32_t& out) {
    if (static_cast<size_t>(end_ - pos_) < 4) return false;
    out = read_u32le(pos_);
    pos_ += 4;
    return true;
  }

  // An identifier's name, into `t`: the bytes up to the next record's tag
  // (every tag is below 0x20, and no identifier holds such a byte) or the
  // end. The bridge writes names as the compiler prints them, with no length
  // before: that saves it a pass in its unoptimised code. Empty is malformed.
  //
  // Inlined at any level, as it runs per token (the core is built at -Og).
  [[gnu::always_inline]] bool name(uint8_t tag, Token& t) {
    const uint8_t* end = pos_;
    while (end != end_ && *end >= 0x20) ++end;
    if (end == pos_) return false;
    const InputName name = input_name(tag, pos_, static_cast<size_t>(end - pos_));
    t.raw = name.raw;
    t.text.append(reinterpret_cast<const char*>(name.data), name.size);
    pos_ = end;
    return true;
  }

  // A u32 length followed by that many bytes, appended to `out` as above;
  // an empty text is malformed since no literal is empty.
  [[gnu::always_inline]] bool text(std::string& out) {
    uint32_t len = 0;
    if (!u32(len) || len == 0) return false;
    if (static_cast<size_t>(end_ - pos_) < len) return false;
    out.append(reinterpret_cast<const char*>(pos_), len);
    pos_ += len;
    return true;
  }

 private:
  const uint8_t* pos_;
  const uint8_t* end_;
};

// Input spans are numbered by record; more records than the span word can
// address cannot be told apart, so such a stream is refused.
constexpr size_t kMaxRecords = size_t{1} << 30;

// The records of `data` into `out` and where each starts into `offsets`;
// false at the first malformed byte.
bool decode_records(const uint8_t* data, size_t len, TokenStream& out, std::vector<uint32_t>& offsets) {
  if (data == nullptr && len != 0) return false;
  if (len > std::numeric_limits<uint32_t>::max()) return false;
  Reader in(data, len);
  // Sized for the most records the bytes can hold: every record takes two
  // bytes or more but a close, and each close pairs with an open of two, so
  // at most two records per three bytes. A long stream grows as usual past
  // a bounded first size (the bytes may still turn out malformed).
  const size_t guess = len / 3 < (size_t{1} << 15) ? len / 3 * 2 + 2 : size_t{1} << 16;
  out.tokens.reserve(guess);
  offsets.reserve(guess);
  std::vector<uint32_t> open;
  while (!in.at_end()) {
    if (out.tokens.size() >= kMaxRecords) return false;
    const auto index = static_cast<uint32_t>(out.tokens.size());
    const Span span = Span::input(index);
    offsets.push_back(static_cast<uint32_t>(in.offset(data)));
    uint8_t tag = 0;
    if (!in.u8(tag)) return false;
    // Built in place; on malformed bytes the whole stream is dropped.
    Token& t = out.tokens.emplace_back();
    t.span = span;
    switch (tag) {
      case kIdent:
      case kRawIdent:
        t.kind = TokenKind::Ident;
        if (!in.name(tag, t)) return false;
        break;
      case kPunctAlone:
      case kPunctJoint: {
        uint8_t c = 0;
        if (!in.u8(c) || c == 0 || c >= 0x80) return false;
        t.kind = TokenKind::Punct;
        t.spacing = tag == kPunctJoint ? Spacing::Joint : Spacing::Alone;
        t.text.push_back(static_cast<char>(c));
        break;
      }
      case kLiteral:
        t.kind = TokenKind::Literal;
        if (!in.text(t.text)) return false;
        break;
      case kOpen: {
        uint8_t d = 0;
        if (!in.u8(d) || d > static_cast<uint8_t>(Delimiter::None)) return false;
        t.kind = TokenKind::Open;
        t.delimiter = static_cast<Delimiter>(d);
        open.push_back(index);
        break;
      }
      case kClose: {
        if (open.empty()) return false;
        const uint32_t opener = open.back();
        open.pop_back();
        t.kind = TokenKind::Close;
        t.delimiter = out.tokens[opener].delimiter;
        t.partner = TokenIndex(opener);
        out.tokens[opener].partner = TokenIndex(index);
        break;
      }
      default:
        return false;
    }
  }
  if (!open.empty()) return false;
  // Where the last record ends, so that every record's extent is known.
  offsets.push_back(static_cast<uint32_t>(len));
  return true;
}

}  // namespace

Decoded decode_input(const uint8_t* data, size_t len) {
  Decoded decoded;
  if (!decode_records(data, len, decoded.tokens, decoded.record_offsets)) return Decoded{{}, {}, true};
  return decoded;
}

}  // namespace varn
