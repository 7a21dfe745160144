// The checks the compiler makes on the body of a quoted or raw literal
// before a macro sees it: escapes, bare CRs, and what byte and C strings may
// hold.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "tooling/lexer_internal.h"

namespace varn::lexing {

namespace {

bool is_byte_kind(LiteralKind k) {
  return k == LiteralKind::Byte || k == LiteralKind::ByteStr || k == LiteralKind::RawByteStr;
}
bool is_c_kind(LiteralKind k) { return k == LiteralKind::CStr || k == LiteralKind::RawCStr; }

constexpr const char* kNulInCString = "null characters in C string literals are not supported";

BodyCheck body_error(size_t offset, std::string message) {
  return BodyError{offset, std::move(message)};
}

// `\u{…}` with `i` just past the `u`; leaves `i` past the closing brace.
BodyCheck check_unicode_escape(std::string_view body, size_t at, size_t& i, LiteralKind kind) {
  // `at` is the offset of the backslash, used for errors about the escape as a whole; errors about
  // one character inside the braces use `i` instead.
  if (i >= body.size() || body[i] != '{')
    return body_error(at, "incorrect unicode escape sequence");
  ++i;
  if (i >= body.size()) return body_error(at, "unterminated unicode escape");
  if (body[i] == '}') return body_error(at, "empty unicode escape");
  if (body[i] == '_') return body_error(i, "invalid start of unicode escape: `_`");
  uint32_t value = 0;
  int digits = 0;
  for (;;) {
    if (i >= body.size()) return body_error(at, "unterminated unicode escape");
    size_t length = 0;
    char32_t c = decode_utf8(body, i, &length);
    if (c == '}') break;
    if (c != '_') {
      if (!is_hex_digit(c)) {
        return body_error(i, "invalid character in unicode escape: `" + describe_char(c) + "`");
      }
      // Underscores do not count towards the six digits. Stopping before a seventh is added keeps
      // the value at 0xFFFFFF or less, so the 32-bit sum cannot overflow.
      if (++digits > 6) return body_error(at, "overlong unicode escape");
      // Setting bit 0x20 folds `A`-`F` onto `a`-`f`. For `1F` the value goes from 1 to 1 * 16 + 15
      // = 31.
      value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    i += length;
  }
  ++i;
  // Tested only after the closing brace, so a malformed escape in a byte literal is reported for
  // its syntax first.
  if (is_byte_kind(kind)) return body_error(at, "unicode escape in byte string");
  // What remains must be a Unicode scalar value: at most 0x10FFFF and not a surrogate.
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return body_error(at, "invalid unicode character escape");
  }
  if (value == 0 && is_c_kind(kind)) return body_error(at, kNulInCString);
  return std::nullopt;
}

// One escape, `i` at its backslash; leaves `i` past it.
BodyCheck check_escape(std::string_view body, size_t& i, LiteralKind kind) {
  // Keeps the backslash's offset for errors while `i` moves on to the character after it.
  size_t at = i++;
  if (i >= body.size()) return body_error(at, "invalid trailing slash in literal");
  size_t length = 0;
  char32_t c = decode_utf8(body, i, &length);
  i += length;
  switch (c) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '\'':
    case '"': return std::nullopt;
    case '0':
      if (is_c_kind(kind)) return body_error(at, kNulInCString);
      return std::nullopt;
    case 'x': {
      uint32_t value = 0;
      // Exactly two digits are taken, so in `\x414` the last `4` is an ordinary character of the
      // body.
      for (int k = 0; k < 2; ++k) {
        if (i >= body.size()) return body_error(at, "numeric character escape is too short");
        char32_t d = decode_utf8(body, i, &length);
        if (!is_hex_digit(d)) {
          return body_error(
              i, "invalid character in numeric character escape: `" + describe_char(d) + "`");
        }
        value = value * 16 + static_cast<uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
        i += length;
      }
      // Character and string literals stop at `\x7F` (127); `\x80` (128) is refused there but
      // accepted in byte and C strings, where the escape stands for a raw byte.
      if (value > 0x7F && (kind == LiteralKind::Char || kind == LiteralKind::Str)) {
        return body_error(at, "out of range hex escape");
      }
      if (value == 0 && is_c_kind(kind)) return body_error(at, kNulInCString);
      return std::nullopt;
    }
    case 'u': return check_unicode_escape(body, at, i, kind);
    case '\r':
    case '\n':
      // A backslash before a line break continues the string on the next
      // line, skipping the break and the indentation after it.
      if (!is_single_quoted(kind) && (c == '\n' || (i < body.size() && body[i] == '\n'))) {
        // After a CRLF break `i` is still at the `\n`, which this loop takes along with the
        // indentation. It also runs over further blank lines, up to the first other character.
        while (i < body.size() &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
          ++i;
        return std::nullopt;
      }
      // A line break after a backslash in a single-quoted literal, or a CR without its LF, ends up
      // as an unknown escape.
      break;
    default: break;
  }
  return body_error(at, "unknown character escape: `" + describe_char(c) + "`");
}

}  // namespace

const char* unterminated_message(LiteralKind k) {
  switch (k) {
    case LiteralKind::Char: return "unterminated character literal";
    case LiteralKind::Byte: return "unterminated byte constant";
    case LiteralKind::Str: return "unterminated double quote string";
    case LiteralKind::ByteStr: return "unterminated double quote byte string";
    case LiteralKind::CStr: return "unterminated C string";
    default: return "unterminated raw string";
  }
}

// Walks the body once and returns the first problem found, or nullopt. Each pass of the loop
// consumes one character or one whole escape, which is what lets `chars` count the contents of a
// single-quoted literal. Raw kinds go to check_raw_body instead, as a backslash means nothing
// special there.
BodyCheck check_quoted_body(std::string_view body, LiteralKind kind) {
  const bool single = is_single_quoted(kind);
  const bool bytes = is_byte_kind(kind);
  size_t chars = 0;
  for (size_t i = 0; i < body.size();) {
    if (single && ++chars > 1) {
      return body_error(BodyError::kWholeLiteral,
                        bytes ? "byte literal may only contain one byte"
                              : "character literal may only contain one codepoint");
    }
    // Printable ASCII other than `\` and `'` needs no look; strings are
    // mostly that, and may be megabytes long.
    auto b = static_cast<unsigned char>(body[i]);
    // A `'` leaves the fast path only for the sake of single-quoted literals; in a string it
    // passes every check below.
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '\'') {
      ++i;
      continue;
    }
    if (b == '\\') {
      if (auto error = check_escape(body, i, kind)) return error;
      continue;
    }
    size_t at = i;
    size_t length = 0;
    char32_t c = decode_utf8(body, i, &length);
    i += length;
    // An unescaped `'` gets here from `'''`, where scan_single_quoted takes the middle quote as
    // the body.
    if (single && (c == '\n' || c == '\r' || c == '\t' || c == '\'')) {
      return body_error(at, std::string(bytes ? "byte" : "character") +
                                " constant must be escaped: `" + describe_char(c) + "`");
    }
    // Needs `at`, the position of the CR itself, since `i` has already moved past it.
    if (!single && is_bare_cr(body, at))
      return body_error(at, "bare CR not allowed in string, use \\r instead");
    if (bytes && c >= 0x80) {
      return body_error(at, single ? "non-ASCII character in byte literal"
                                   : "non-ASCII character in byte string literal");
    }
    if (c == 0 && is_c_kind(kind)) return body_error(at, kNulInCString);
  }
  if (single && chars == 0) return body_error(BodyError::kWholeLiteral, "empty character literal");
  return std::nullopt;
}

// Runs its checks one after another over the whole body, so a bare CR is reported ahead of an
// earlier non-ASCII character or null.
BodyCheck check_raw_body(std::string_view body, LiteralKind kind) {
  size_t bare_cr = body.find('\r');
  while (bare_cr != std::string_view::npos && !is_bare_cr(body, bare_cr))
    bare_cr = body.find('\r', bare_cr + 1);
  if (bare_cr != std::string_view::npos)
    return body_error(bare_cr, "bare CR not allowed in raw string");
  if (kind == LiteralKind::RawByteStr) {
    // Looking at bytes is enough: in UTF-8 every byte of a non-ASCII character is 0x80 or more,
    // and the first one hit is where the character starts.
    for (size_t i = 0; i < body.size(); ++i) {
      if (static_cast<unsigned char>(body[i]) >= 0x80) {
        return body_error(i, "non-ASCII character in raw byte string literal");
      }
    }
  }
  // This finds a real zero byte in the source. The two characters `\0` are plain text in a raw
  // string and pass.
  size_t nul = body.find('\0');
  if (kind == LiteralKind::RawCStr && nul != std::string_view::npos)
    return body_error(nul, kNulInCString);
  return std::nullopt;
}

}  // namespace varn::lexing
