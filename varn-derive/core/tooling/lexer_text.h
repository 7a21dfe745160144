// The lexer's view of the source text: character classes, UTF-8 decoding, a
// cursor over the characters and the line and column of an offset. Only the
// lexer_*.cpp files include this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace varn::lexing {

constexpr char32_t kEof = 0x110000;  // past every code point, so no input char equals it

// ---------------------------------------------------------------------------
// Characters

inline bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

inline bool is_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the compiler skips between tokens: Unicode's Pattern_White_Space.
inline bool is_whitespace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

// The rest of Unicode's White_Space: look like spaces, but the compiler
// rejects them, so they must not pass for identifier characters either.
inline bool is_other_unicode_whitespace(char32_t c) {
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Every non-ASCII character that is not white space counts as a letter: the
// derive only ever sees code the compiler has already accepted, so the full
// XID tables would buy nothing but size.
inline bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kEof && !is_whitespace(c) && !is_other_unicode_whitespace(c);
}

inline bool is_id_continue(char32_t c) { return is_id_start(c) || is_ascii_digit(c); }

// `=<>!~+-*/%^&|@.,;:#$?`, each a token of its own.
inline bool is_punct_char(char32_t c) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?";
  return c < 0x80 && kPunct.find(static_cast<char>(c)) != std::string_view::npos;
}

// A character as the compiler quotes it in messages: printable ASCII as is,
// anything else as an escape.
std::string describe_char(char32_t c);

// ---------------------------------------------------------------------------
// Text

// Offset of the first byte that does not begin a well-formed UTF-8 sequence.
std::optional<size_t> find_invalid_utf8(std::string_view s);

// Decodes the character at `pos` of validated text; `*length` gets its size.
inline char32_t decode_utf8(std::string_view s, size_t pos, size_t* length) {
  auto b = static_cast<unsigned char>(s[pos]);
  auto cont = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[pos + i]) & 0x3F);
  };
  if (b < 0x80) {
    *length = 1;
    return b;
  }
  if (b < 0xE0) {
    *length = 2;
    return (char32_t(b & 0x1F) << 6) | cont(1);
  }
  if (b < 0xF0) {
    *length = 3;
    return (char32_t(b & 0x0F) << 12) | (cont(1) << 6) | cont(2);
  }
  *length = 4;
  return (char32_t(b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
}

// A CR is only allowed as the first half of a CRLF line break, which the
// compiler reads as a plain LF.
inline bool is_bare_cr(std::string_view text, size_t i) {
  return text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n');
}

// The text with each CRLF read as LF, as the compiler reads source files.
std::string without_crlf(std::string_view text);

// ---------------------------------------------------------------------------
// Cursor over the characters of validated UTF-8 text

class Cursor {
 public:
  Cursor(std::string_view text, size_t pos) : text_(text), pos_(pos) {}

  size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }
  void seek(size_t pos) { pos_ = pos; }

  // The character `ahead` characters past the current one; kEof beyond the end.
  char32_t peek(size_t ahead = 0) const {
    size_t p = pos_;
    size_t length = 0;
    for (;;) {
      if (p >= text_.size()) return kEof;
      char32_t c = decode_utf8(text_, p, &length);
      if (ahead-- == 0) return c;
      p += length;
    }
  }

  char32_t bump() {
    if (at_end()) return kEof;
    size_t length = 0;
    char32_t c = decode_utf8(text_, pos_, &length);
    pos_ += length;
    return c;
  }

  template <class Pred>
  void eat_while(Pred pred) {
    while (!at_end() && pred(peek())) bump();
  }

  // Digits of the given kind with `_` separators; true if any digit was seen.
  template <class IsDigit>
  bool eat_digits(IsDigit is_digit) {
    bool any = false;
    for (char32_t c = peek(); c == '_' || is_digit(c); c = peek()) {
      any = any || c != '_';
      bump();
    }
    return any;
  }

  // An identifier's characters, if one starts here.
  void eat_identifier() {
    if (!is_id_start(peek())) return;
    bump();
    eat_while(is_id_continue);
  }

  std::string_view slice(size_t from, size_t to) const { return text_.substr(from, to - from); }
  std::string_view slice(size_t from) const { return slice(from, pos_); }

 private:
  std::string_view text_;
  size_t pos_;
};

// Lines and columns of byte offsets. Offsets are asked for in source order,
// so one forward sweep serves the whole file; going back restarts the sweep,
// which only error reporting ever does.
class Locator {
 public:
  Locator(std::string_view text, size_t start) : text_(text), start_(start), pos_(start) {}

  std::pair<uint32_t, uint32_t> locate(size_t offset);

 private:
  std::string_view text_;
  size_t start_;
  size_t pos_;
  uint32_t line_ = 1;
  uint32_t column_ = 1;
};

}  // namespace varn::lexing
