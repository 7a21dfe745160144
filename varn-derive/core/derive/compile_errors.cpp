#include "derive/compile_errors.h"

#include <cstdint>
#include <cstdio>

namespace varn {

namespace {

// The length of the well-formed UTF-8 sequence at `s[i]`, or 0.
size_t utf8_sequence_length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xC3 >> 5 is 0x6, so 2. A stray continuation byte
  // such as 0x82 matches no case and gives 0.
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  // Keeps the lead byte's payload bits. For C3 A9 the mask is 0x1f, leaving 3, and the next step
  // yields 3 << 6 | 0x29 = 0xE9.
  uint32_t cp = len == 1 ? c : c & (0x7f >> len);
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), surrogates and
  // values past the Unicode range.
  if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return len;
}

}  // namespace

std::string rust_string_literal(const std::string& raw) {
  // A literal holds only UTF-8: a message quoting malformed input shows
  // each bad byte as U+FFFD.
  std::string text;
  for (size_t i = 0; i < raw.size();) {
    size_t len = utf8_sequence_length(raw, i);
    if (len == 0) {
      text += "\xEF\xBF\xBD";
      // Advances one byte, so a valid sequence after the bad byte is still found; a truncated E2
      // 82 at the end gives two replacements.
      ++i;
      continue;
    }
    text.append(raw, i, len);
    i += len;
  }
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        // Only ASCII control bytes get here, within the 0x7f limit Rust sets for `\x` in a string
        // literal.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);  // UTF-8 passes through unchanged
        }
    }
  }
  out += '"';
  return out;
}

TokenStream render_compile_errors(const Error& error) {
  TokenStream out;
  for (const ErrorMessage& m : error.messages) {
    // Resolved at the call site, which reads `::core` by the derive's own
    // edition: at a 2015 user's span it would name the user's crate root.
    // Located at the user's spans, so the error points where it did.
    const Span start = Span::call_site_at(m.start);
    const Span end = Span::call_site_at(m.end);
    out.tokens.push_back(make_punct(':', Spacing::Joint, start));
    out.tokens.push_back(make_punct(':', Spacing::Alone, start));
    out.tokens.push_back(make_ident("core", start));
    out.tokens.push_back(make_punct(':', Spacing::Joint, start));
    out.tokens.push_back(make_punct(':', Spacing::Alone, start));
    out.tokens.push_back(make_ident("compile_error", start));
    out.tokens.push_back(make_punct('!', Spacing::Alone, start));
    uint32_t open = static_cast<uint32_t>(out.tokens.size());
    out.tokens.push_back(make_open(Delimiter::Brace, end));
    out.tokens.push_back(make_literal(rust_string_literal(m.text), end));
    out.tokens.push_back(make_close(Delimiter::Brace, end));
    out.tokens[open].partner = TokenIndex(open + 2);
    out.tokens[open + 2].partner = TokenIndex(open);
  }
  return out;
}

}  // namespace varn
