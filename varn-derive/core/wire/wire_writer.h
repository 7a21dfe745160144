// The writer that both output encoders (encode_output.cpp and the
// full-record one of tooling/) fill the output form with: fixed-size records, then
// the texts they carry, written straight into the buffer that crosses to
// the bridge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "syntax/token.h"
#include "wire/c_api.h"
#include "wire/wire_records.h"

namespace varn::wire {

// Writes at most `max_records` records, and texts of at most `max_text`
// bytes in all, into one malloc'd buffer sized once and left uninitialised
// (most of it stays unused): records from the front, texts into a region of
// their own, which `finish` moves up behind the records. No write checks or
// grows. Throws std::bad_alloc when the buffer cannot be had.
class Writer {
 public:
  Writer(size_t max_records, size_t max_text)
      : buffer_(allocate(kOutputHeaderSize + max_records * kOutputRecordSize + max_text)),
        record_(buffer_ + kOutputHeaderSize),
        text_start_(record_ + max_records * kOutputRecordSize),
        text_(text_start_) {}
  ~Writer() { std::free(buffer_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // A record with its span word. The tag and payload are found in one
  // switch (tag_of would be a second).
  // Inlined at any level, as it runs per token (the core is built at -Og).
  [[gnu::always_inline]] void full_record(const Token& t) {
    uint8_t tag = kClose;
    uint8_t byte = 0;
    switch (t.kind) {
      case TokenKind::Ident:
        record(t.raw ? kRawIdent : kIdent, 0, t.span.bits(), t.text.data(), t.text.size());
        return;
      case TokenKind::Literal:
        record(kLiteral, 0, t.span.bits(), t.text.data(), t.text.size());
        return;
      case TokenKind::Punct:
        tag = t.spacing == Spacing::Joint ? kPunctJoint : kPunctAlone;
        byte = static_cast<uint8_t>(t.text.empty() ? '?' : t.text[0]);
        break;
      case TokenKind::Open:
        tag = kOpen;
        byte = static_cast<uint8_t>(t.delimiter);
        break;
      case TokenKind::Close:
      case TokenKind::End:
        break;
    }
    put_record(tag, byte, t.span.bits(), 0);
  }

  void input_tree(uint32_t record_index) { record(kInputTree, 0, record_index, nullptr, 0); }

  // A text record of tokens [begin, end): one space between two tokens but
  // after a joint punct. Each token is written with the space after it, and
  // the last one's taken back: no token asks whether it is the first.
  void text(const Token* begin, const Token* end) {
    uint8_t* const start = text_;
    for (const Token* t = begin; t != end; ++t) {
      switch (t->kind) {
        case TokenKind::Ident:
        case TokenKind::Literal:
          std::memcpy(text_, t->text.data(), t->text.size());
          text_ += t->text.size();
          break;
        case TokenKind::Punct:
          *text_++ = static_cast<uint8_t>(t->text[0]);
          if (t->spacing == Spacing::Joint) continue;
          break;
        case TokenKind::Open:
          *text_++ = static_cast<uint8_t>(open_char(t->delimiter));
          break;
        case TokenKind::Close:
          *text_++ = static_cast<uint8_t>(close_char(t->delimiter));
          break;
        case TokenKind::End:
          continue;
      }
      *text_++ = ' ';
    }
    if (begin != end && !(end[-1].kind == TokenKind::Punct && end[-1].spacing == Spacing::Joint)) --text_;
    const auto len = static_cast<size_t>(text_ - start);
    if (len > std::numeric_limits<uint32_t>::max()) throw std::length_error("text run too long for the wire");
    put_record(kText, 0, 0, static_cast<uint32_t>(len));
  }

  // The output form: the header (status 0), the records, and the texts
  // right behind. The buffer is the caller's from here on, for
  // varn_buffer_free.
  VarnBuffer finish() {
    const auto records = static_cast<size_t>(record_ - (buffer_ + kOutputHeaderSize)) / kOutputRecordSize;
    if (records > std::numeric_limits<uint32_t>::max()) throw std::length_error("too many records for the wire");
    std::memset(buffer_, 0, 4);
    write_u32le(buffer_ + 4, static_cast<uint32_t>(records));
    const auto text_size = static_cast<size_t>(text_ - text_start_);
    if (text_size != 0) std::memmove(record_, text_start_, text_size);
    VarnBuffer out{buffer_, static_cast<size_t>(record_ - buffer_) + text_size};
    buffer_ = nullptr;
    return out;
  }

 private:
  static uint8_t* allocate(size_t size) {
    void* buffer = std::malloc(size);
    if (buffer == nullptr) throw std::bad_alloc();
    return static_cast<uint8_t*>(buffer);
  }

  // A text run holds no invisible group (it has no text of its own).
  static char open_char(Delimiter d) {
    return d == Delimiter::Paren ? '(' : d == Delimiter::Bracket ? '[' : '{';
  }
  static char close_char(Delimiter d) {
    return d == Delimiter::Paren ? ')' : d == Delimiter::Bracket ? ']' : '}';
  }

  [[gnu::always_inline]] void record(uint8_t tag, uint8_t byte, uint32_t word, const char* text, size_t len) {
    if (len != 0) std::memcpy(text_, text, len);
    text_ += len;
    put_record(tag, byte, word, static_cast<uint32_t>(len));
  }

  [[gnu::always_inline]] void put_record(uint8_t tag, uint8_t byte, uint32_t word, uint32_t len) {
    record_[0] = tag;
    record_[1] = byte;
    record_[2] = record_[3] = 0;
    write_u32le(record_ + kRecordWordOffset, word);
    write_u32le(record_ + kRecordLenOffset, len);
    record_ += kOutputRecordSize;
  }

  uint8_t* buffer_;
  uint8_t* record_;
  uint8_t* const text_start_;
  uint8_t* text_;
};

// The most text the output form can carry for `tokens`, whose texts take
// `text_bytes` in all: those texts, and for each token one character more
// (a delimiter's, though a token holds none) and a space. Throws
// std::length_error for a text the wire cannot carry, which only a total
// that large can hold.
inline size_t max_output_text(const TokenStream& tokens, size_t text_bytes) {
  constexpr size_t kMaxText = std::numeric_limits<uint32_t>::max();
  if (text_bytes > kMaxText) {
    for (const Token& t : tokens.tokens)
      if (t.text.size() > kMaxText) throw std::length_error("token text too long for the wire");
  }
  return text_bytes + 2 * tokens.size();
}

inline size_t max_output_text(const TokenStream& tokens) {
  size_t text_bytes = 0;
  for (const Token& t : tokens.tokens) text_bytes += t.text.size();
  return max_output_text(tokens, text_bytes);
}

}  // namespace varn::wire
