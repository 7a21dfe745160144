// The writer that both output encoders (wire.cpp, wire_output.cpp) fill
// their pre-sized buffers with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "token.h"
#include "wire_records.h"

namespace varn::wire {

// Writes output records into memory sized beforehand by max_output_size,
// so no write checks or grows.
class Writer {
 public:
  explicit Writer(char* at) : at_(at) {}
  char* at() const { return at_; }

  void byte(char c) { *at_++ = c; }
  void u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) *at_++ = static_cast<char>((v >> (8 * k)) & 0xff);
  }
  void bytes(const char* data, size_t len) {
    std::memcpy(at_, data, len);
    at_ += len;
  }

  // A record with its span word.
  void full_record(const Token& t) {
    byte(static_cast<char>(tag_of(t)));
    u32(t.span.bits());
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        u32(static_cast<uint32_t>(t.text.size()));
        bytes(t.text.data(), t.text.size());
        return;
      case TokenKind::Punct:
        byte(t.text.empty() ? '?' : t.text[0]);
        return;
      case TokenKind::Open:
        byte(static_cast<char>(t.delimiter));
        return;
      case TokenKind::Close:
        return;
    }
  }

  void input_tree(uint32_t record) {
    byte(static_cast<char>(kInputTree));
    u32(record);
  }

  // A text record of tokens [begin, end): one space between two tokens but
  // after a joint punct.
  void text(const Token* begin, const Token* end) {
    byte(static_cast<char>(kText));
    char* const length = at_;
    at_ += 4;
    char* const start = at_;
    bool glue = true;
    for (const Token* t = begin; t != end; ++t) {
      if (!glue) byte(' ');
      glue = false;
      switch (t->kind) {
        case TokenKind::Ident:
        case TokenKind::Literal:
          bytes(t->text.data(), t->text.size());
          break;
        case TokenKind::Punct:
          byte(t->text[0]);
          glue = t->spacing == Spacing::Joint;
          break;
        case TokenKind::Open:
          byte(*delimiter_open_text(t->delimiter));
          break;
        case TokenKind::Close:
          byte(*delimiter_close_text(t->delimiter));
          break;
      }
    }
    const auto len = static_cast<size_t>(at_ - start);
    if (len > std::numeric_limits<uint32_t>::max()) throw std::length_error("text run too long for the wire");
    Writer(length).u32(static_cast<uint32_t>(len));
  }

 private:
  char* at_;
};

// The most bytes the output form of `tokens` can take, its status byte
// included: per token a full record (9 bytes and its text), which is more
// than its share of a text record (its text, a space, and part of a 5-byte
// header shared by at least eight tokens) or of an input-tree record.
// Throws std::length_error for a text the wire cannot carry.
inline size_t max_output_size(const TokenStream& tokens) {
  size_t bound = 1;
  for (const Token& t : tokens.tokens) {
    if (t.text.size() > std::numeric_limits<uint32_t>::max())
      throw std::length_error("token text too long for the wire");
    bound += 9 + t.text.size();
  }
  return bound;
}

}  // namespace varn::wire
