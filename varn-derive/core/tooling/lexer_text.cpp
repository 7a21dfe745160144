// Source text for the lexer: UTF-8 validation, lines and columns, and the
// small text transforms the compiler applies before a macro sees a token.
#include "tooling/lexer_text.h"

#include <cstdio>

namespace varn::lexing {

namespace {

// Length of the well-formed UTF-8 sequence at `p`, or 0 if there is none
// (stray continuation byte, overlong form, surrogate, past U+10FFFF, cut off).
size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  auto cont = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  unsigned char b = p[0];
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b >= 0xE1 && b <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

}  // namespace

std::string describe_char(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  if (c == '\t') return "\\t";
  if (c == '\n') return "\\n";
  if (c == '\r') return "\\r";
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
  return buf;
}

std::optional<size_t> find_invalid_utf8(std::string_view s) {
  auto* begin = reinterpret_cast<const unsigned char*>(s.data());
  auto* end = begin + s.size();
  for (auto* p = begin; p < end;) {
    size_t n = utf8_sequence_length(p, end);
    if (n == 0) return static_cast<size_t>(p - begin);
    p += n;
  }
  return std::nullopt;
}

std::string without_crlf(std::string_view text) {
  size_t cr = text.find('\r');
  if (cr == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, cr));
  for (size_t i = cr; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::pair<uint32_t, uint32_t> Locator::locate(size_t offset) {
  if (offset < pos_) {
    pos_ = start_;
    line_ = 1;
    column_ = 1;
  }
  for (; pos_ < offset && pos_ < text_.size(); ++pos_) {
    auto b = static_cast<unsigned char>(text_[pos_]);
    if (b == '\n') {
      ++line_;
      column_ = 1;
    } else if ((b & 0xC0) != 0x80) {  // a continuation byte is part of the previous character
      ++column_;
    }
  }
  return {line_, column_};
}

}  // namespace varn::lexing
