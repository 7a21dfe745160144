/*
 * Turns an Error into Rust tokens that make the compiler report it. Each message becomes a
 * separate macro call appended to one stream, its text first escaped into a literal; no messages
 * give an empty stream.
 */
#include "error.h"

#include <cstdio>

namespace varn {

std::string rust_string_literal(const std::string& text) {
  std::string out = "\"";
  // Unsigned, because where char is signed, UTF-8 bytes would be negative, pass the `< 0x20` test
  // and be escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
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
  const std::thread::id here = std::this_thread::get_id();
  for (const ErrorMessage& m : error.messages) {
    bool same_thread = m.thread == here;
    Span start = same_thread ? m.start : Span::call_site();
    Span end = same_thread ? m.end : Span::call_site();
    // The path carries the start span and the braced group the end span, so the reported range can
    // run from one to the other.
    out.tokens.push_back(make_punct(':', Spacing::Joint, start));
    out.tokens.push_back(make_punct(':', Spacing::Alone, start));
    out.tokens.push_back(make_ident("core", start));
    out.tokens.push_back(make_punct(':', Spacing::Joint, start));
    out.tokens.push_back(make_punct(':', Spacing::Alone, start));
    out.tokens.push_back(make_ident("compile_error", start));
    out.tokens.push_back(make_punct('!', Spacing::Alone, start));
    // Partner indices count from the start of the whole stream: the first message has its braces
    // at 7 and 9, the second at 17 and 19.
    uint32_t open = static_cast<uint32_t>(out.tokens.size());
    out.tokens.push_back(make_open(Delimiter::Brace, end));
    out.tokens.push_back(make_literal(rust_string_literal(m.text), end));
    out.tokens.push_back(make_close(Delimiter::Brace, end));
    out.tokens[open].partner = open + 2;
    out.tokens[open + 2].partner = open;
  }
  return out;
}

}  // namespace varn
