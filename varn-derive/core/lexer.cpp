// The tokenizer: the compiler's own lexical rules (edition 2021), applied in
// one forward pass over the bytes.
//
// The input is checked for valid UTF-8 up front, so everything below may
// decode without checking. Nothing recurses: block comments count their
// depth and groups keep an explicit stack of open delimiters, so nesting
// depth costs memory, never stack.
#include "lexer.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "error.h"

namespace varn {

const SourceLocation* SourceMap::find(Span span) const {
  if (span.kind() == Span::Kind::CallSite || span.index() >= locations.size()) return nullptr;
  return &locations[span.index()];
}

namespace {

// The compiler's bound on the `#`s around a raw string.
constexpr size_t kMaxRawStringHashes = 255;

// ---------------------------------------------------------------------------
// Characters

constexpr char32_t kEof = 0x110000;  // past every code point, so no input char equals it

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char32_t c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the compiler skips between tokens: Unicode's Pattern_White_Space.
bool is_whitespace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029;
}

// The rest of Unicode's White_Space: look like spaces, but the compiler
// rejects them, so they must not pass for identifier characters either.
bool is_other_unicode_whitespace(char32_t c) {
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Every non-ASCII character that is not white space counts as a letter: the
// derive only ever sees code the compiler has already accepted, so the full
// XID tables would buy nothing but size.
bool is_id_start(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  return c != kEof && !is_whitespace(c) && !is_other_unicode_whitespace(c);
}

bool is_id_continue(char32_t c) { return is_id_start(c) || is_ascii_digit(c); }

// `=<>!~+-*/%^&|@.,;:#$?`, each a token of its own.
bool is_punct_char(char32_t c) {
  constexpr std::string_view kPunct = "=<>!~+-*/%^&|@.,;:#$?";
  return c < 0x80 && kPunct.find(static_cast<char>(c)) != std::string_view::npos;
}

// A character as the compiler quotes it in messages: printable ASCII as is,
// anything else as an escape.
std::string describe_char(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  if (c == '\t') return "\\t";
  if (c == '\n') return "\\n";
  if (c == '\r') return "\\r";
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
  return buf;
}

// ---------------------------------------------------------------------------
// UTF-8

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

// Offset of the first byte that does not begin a well-formed sequence.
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

// Decodes the character at `pos` of validated text; `*length` gets its size.
char32_t decode_utf8(std::string_view s, size_t pos, size_t* length) {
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

// ---------------------------------------------------------------------------
// Cursor over the bytes of validated UTF-8 text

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

  std::pair<uint32_t, uint32_t> locate(size_t offset) {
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

 private:
  std::string_view text_;
  size_t start_;
  size_t pos_;
  uint32_t line_ = 1;
  uint32_t column_ = 1;
};

// ---------------------------------------------------------------------------
// Literal bodies: the checks the compiler makes before a macro sees a literal

enum class LiteralKind : uint8_t { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

bool is_single_quoted(LiteralKind k) { return k == LiteralKind::Char || k == LiteralKind::Byte; }
bool is_raw(LiteralKind k) {
  return k == LiteralKind::RawStr || k == LiteralKind::RawByteStr || k == LiteralKind::RawCStr;
}
bool is_byte_kind(LiteralKind k) {
  return k == LiteralKind::Byte || k == LiteralKind::ByteStr || k == LiteralKind::RawByteStr;
}
bool is_c_kind(LiteralKind k) { return k == LiteralKind::CStr || k == LiteralKind::RawCStr; }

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

constexpr const char* kNulInCString = "null characters in C string literals are not supported";

// A problem in a literal's body; `offset` is relative to the body, or
// kWholeLiteral for a problem of the literal as a whole.
struct BodyError {
  static constexpr size_t kWholeLiteral = static_cast<size_t>(-1);
  size_t offset;
  std::string message;
};
using BodyCheck = std::optional<BodyError>;

BodyCheck body_error(size_t offset, std::string message) {
  return BodyError{offset, std::move(message)};
}

// A CR is only allowed as the first half of a CRLF line break, which the
// compiler reads as a plain LF.
bool is_bare_cr(std::string_view body, size_t i) {
  return body[i] == '\r' && (i + 1 >= body.size() || body[i + 1] != '\n');
}

// `\u{…}` with `i` just past the `u`; leaves `i` past the closing brace.
BodyCheck check_unicode_escape(std::string_view body, size_t at, size_t& i, LiteralKind kind) {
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
      if (++digits > 6) return body_error(at, "overlong unicode escape");
      value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    i += length;
  }
  ++i;
  if (is_byte_kind(kind)) return body_error(at, "unicode escape in byte string");
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return body_error(at, "invalid unicode character escape");
  }
  if (value == 0 && is_c_kind(kind)) return body_error(at, kNulInCString);
  return std::nullopt;
}

// One escape, `i` at its backslash; leaves `i` past it.
BodyCheck check_escape(std::string_view body, size_t& i, LiteralKind kind) {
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
        while (i < body.size() &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r'))
          ++i;
        return std::nullopt;
      }
      break;
    default: break;
  }
  return body_error(at, "unknown character escape: `" + describe_char(c) + "`");
}

// The body between the quotes of a character, byte, string, byte string or
// C string literal.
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
    if (single && (c == '\n' || c == '\r' || c == '\t' || c == '\'')) {
      return body_error(at, std::string(bytes ? "byte" : "character") +
                                " constant must be escaped: `" + describe_char(c) + "`");
    }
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

// The body of a raw literal: no escapes, but still no bare CR, and the
// byte and C flavours restrict which characters may appear.
BodyCheck check_raw_body(std::string_view body, LiteralKind kind) {
  size_t bare_cr = body.find('\r');
  while (bare_cr != std::string_view::npos && !is_bare_cr(body, bare_cr))
    bare_cr = body.find('\r', bare_cr + 1);
  if (bare_cr != std::string_view::npos)
    return body_error(bare_cr, "bare CR not allowed in raw string");
  if (kind == LiteralKind::RawByteStr) {
    for (size_t i = 0; i < body.size(); ++i) {
      if (static_cast<unsigned char>(body[i]) >= 0x80) {
        return body_error(i, "non-ASCII character in raw byte string literal");
      }
    }
  }
  size_t nul = body.find('\0');
  if (kind == LiteralKind::RawCStr && nul != std::string_view::npos)
    return body_error(nul, kNulInCString);
  return std::nullopt;
}

// The text with each CRLF read as LF, as the compiler reads source files.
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

// `text` as a raw string literal with the fewest `#`s that can hold it. A
// text that would need more `#`s than a raw string may have becomes a plain
// string literal with escapes instead: the same value, still one literal.
std::string raw_string_literal(std::string_view text) {
  size_t hashes = 0;
  size_t run = 0;  // 1 + the `#`s after the latest `"`, while they last
  for (char c : text) {
    run = c == '"' ? 1 : (c == '#' && run > 0 ? run + 1 : 0);
    if (run > hashes) hashes = run;
  }
  if (hashes > kMaxRawStringHashes) return rust_string_literal(std::string(text));
  std::string out = "r";
  out.append(hashes, '#');
  out += '"';
  out += text;
  out += '"';
  out.append(hashes, '#');
  return out;
}

bool can_be_raw(std::string_view name) {
  return name != "_" && name != "crate" && name != "self" && name != "super" && name != "Self";
}

// ---------------------------------------------------------------------------
// The lexer

class Lexer {
 public:
  Lexer(std::string_view source, size_t start)
      : src_(source), cur_(source, start), locator_(source, start) {}

  std::variant<Lexed, LexError> run() {
    while (!cur_.at_end()) {
      if (!lex_token()) return std::move(*error_);
    }
    if (!open_groups_.empty()) {
      const Token& open = out_.tokens.tokens[open_groups_.back()];
      const SourceLocation& where = out_.map.locations[open.span.index()];
      return LexError{
          std::string("unclosed delimiter: `") + delimiter_open_text(open.delimiter) + "`",
          where.line, where.column};
    }
    return std::move(out_);
  }

 private:
  // --- Tokens, spans and errors ---

  uint32_t add_location(size_t begin, size_t end) {
    auto [line, column] = locator_.locate(begin);
    out_.map.locations.push_back(
        SourceLocation{static_cast<uint32_t>(begin), static_cast<uint32_t>(end), line, column});
    return static_cast<uint32_t>(out_.map.locations.size() - 1);
  }

  // Appends a token with a span of its own over [begin, end).
  void push(Token token, size_t begin, size_t end) {
    token.span = Span::input(add_location(begin, end));
    out_.tokens.tokens.push_back(std::move(token));
  }

  uint32_t next_index() const { return static_cast<uint32_t>(out_.tokens.tokens.size()); }

  // Records the first error; returns false so callers can `return fail(...)`.
  bool fail(size_t offset, std::string message) {
    auto [line, column] = locator_.locate(offset);
    error_ = LexError{std::move(message), line, column};
    return false;
  }

  // One token, or a stretch of white space or a comment, at the cursor.
  bool lex_token() {
    size_t start = cur_.pos();
    char32_t c = cur_.peek();
    if (is_whitespace(c)) {
      cur_.eat_while(is_whitespace);
      return true;
    }
    if (c == '/' && cur_.peek(1) == '/') return lex_line_comment(start);
    if (c == '/' && cur_.peek(1) == '*') return lex_block_comment(start);
    if (is_ascii_digit(c)) return lex_number(start);
    if (c == '\'') return lex_lifetime_or_char(start);
    if (c == '"') return lex_quoted(start, 0, LiteralKind::Str);
    if (is_id_start(c)) return lex_word(start);
    switch (c) {
      case '(': return open_group(start, Delimiter::Paren);
      case '[': return open_group(start, Delimiter::Bracket);
      case '{': return open_group(start, Delimiter::Brace);
      case ')': return close_group(start, Delimiter::Paren);
      case ']': return close_group(start, Delimiter::Bracket);
      case '}': return close_group(start, Delimiter::Brace);
      default: break;
    }
    if (is_punct_char(c)) return lex_punct(start);
    return fail(start, "unknown start of token: " + describe_char(c));
  }

  // --- Identifiers and lifetimes ---

  // An identifier, a raw identifier, or a literal behind a letter prefix
  // (`r"…"`, `b'…'`, `b"…"`, `br"…"`, `c"…"`, `cr"…"`).
  bool lex_word(size_t start) {
    char32_t c = cur_.peek(), next = cur_.peek(1), after = cur_.peek(2);
    if (c == 'r') {
      if (next == '#' && is_id_start(after)) return lex_raw_identifier(start);
      if (next == '#' || next == '"') return lex_raw_string(start, 1, LiteralKind::RawStr);
    }
    if (c == 'b' || c == 'c') {
      const bool byte = c == 'b';
      if (byte && next == '\'') return lex_quoted(start, 1, LiteralKind::Byte);
      if (next == '"') return lex_quoted(start, 1, byte ? LiteralKind::ByteStr : LiteralKind::CStr);
      if (next == 'r' && (after == '"' || after == '#')) {
        return lex_raw_string(start, 2, byte ? LiteralKind::RawByteStr : LiteralKind::RawCStr);
      }
    }
    return lex_identifier(start);
  }

  bool lex_identifier(size_t start) {
    cur_.eat_identifier();
    std::string_view name = cur_.slice(start);
    // Since edition 2021 a word glued to `#`, `"` or `'` is a reserved
    // prefix: an error, not two tokens.
    char32_t next = cur_.peek();
    if (next == '#' || next == '"' || next == '\'') {
      return fail(start, "prefix `" + std::string(name) + "` is unknown");
    }
    push(make_ident(name), start, cur_.pos());
    return true;
  }

  bool lex_raw_identifier(size_t start) {
    cur_.seek(start + 2);  // `r#`
    cur_.eat_identifier();
    std::string_view name = cur_.slice(start + 2);
    if (!can_be_raw(name))
      return fail(start, "`" + std::string(name) + "` cannot be a raw identifier");
    push(make_ident(name, Span::call_site(), true), start, cur_.pos());
    return true;
  }

  // After `'`: a lifetime when a word follows that is not closed by another
  // `'` right after its first character, else a character literal. This is
  // the compiler's rule, so `'a'` is a literal and `'a` a lifetime.
  bool lex_lifetime_or_char(size_t start) {
    char32_t first = cur_.peek(1), second = cur_.peek(2);
    bool can_be_lifetime = second != '\'' && (is_id_start(first) || is_ascii_digit(first));
    if (!can_be_lifetime) return lex_quoted(start, 0, LiteralKind::Char);

    cur_.bump();  // '
    const size_t name_start = cur_.pos();
    if (first == 'r' && second == '#' && is_id_start(cur_.peek(2))) {
      cur_.seek(name_start + 2);
      cur_.eat_identifier();
      std::string_view name = cur_.slice(name_start + 2);
      if (!can_be_raw(name))
        return fail(start, "`" + std::string(name) + "` cannot be a raw lifetime");
      push_lifetime(start, name_start, name, true);
      return true;
    }
    const bool starts_with_number = is_ascii_digit(first);
    cur_.bump();
    cur_.eat_while(is_id_continue);
    if (cur_.peek() == '\'') {  // `'ab'`: a character literal of several characters, refused below
      cur_.bump();
      return finish_literal(start, start + 1, cur_.pos() - 1, LiteralKind::Char);
    }
    std::string_view name = cur_.slice(name_start);
    if (starts_with_number) return fail(start, "lifetimes cannot start with a number");
    if (cur_.peek() == '#') return fail(start, "prefix `'" + std::string(name) + "` is unknown");
    push_lifetime(start, name_start, name, false);
    return true;
  }

  // A lifetime is an apostrophe joined to an identifier, each with its own span.
  void push_lifetime(size_t start, size_t name_start, std::string_view name, bool raw) {
    push(make_punct('\'', Spacing::Joint), start, name_start);
    push(make_ident(name, Span::call_site(), raw), name_start, cur_.pos());
  }

  // --- Literals ---

  // A number: the compiler's scan, then the checks it makes on the result.
  bool lex_number(size_t start) {
    enum class Base { Binary = 2, Octal = 8, Decimal = 10, Hexadecimal = 16 };
    Base base = Base::Decimal;
    bool empty_int = false;
    const char32_t first = cur_.bump();
    if (first == '0') {
      switch (cur_.peek()) {
        case 'b':
          base = Base::Binary;
          cur_.bump();
          empty_int = !cur_.eat_digits(is_ascii_digit);
          break;
        case 'o':
          base = Base::Octal;
          cur_.bump();
          empty_int = !cur_.eat_digits(is_ascii_digit);
          break;
        case 'x':
          base = Base::Hexadecimal;
          cur_.bump();
          empty_int = !cur_.eat_digits(is_hex_digit);
          break;
        default: cur_.eat_digits(is_ascii_digit); break;
      }
    } else {
      cur_.eat_digits(is_ascii_digit);
    }
    const size_t digits_end = cur_.pos();

    bool is_float = false;
    bool empty_exponent = false;
    auto eat_exponent = [&] {
      cur_.bump();  // e or E
      if (cur_.peek() == '+' || cur_.peek() == '-') cur_.bump();
      empty_exponent = !cur_.eat_digits(is_ascii_digit);
    };
    // `1.` is a float unless a range (`1..`), a field or method (`1.foo`)
    // or `1._` follows; `x.0.1` thus holds the float `0.1`, as in the compiler.
    char32_t c = cur_.peek();
    if (!empty_int && c == '.' && cur_.peek(1) != '.' && !is_id_start(cur_.peek(1))) {
      is_float = true;
      cur_.bump();
      if (is_ascii_digit(cur_.peek())) {
        cur_.eat_digits(is_ascii_digit);
        if (cur_.peek() == 'e' || cur_.peek() == 'E') eat_exponent();
      }
    } else if (!empty_int && (c == 'e' || c == 'E')) {
      is_float = true;
      eat_exponent();
    }
    cur_.eat_identifier();  // the suffix

    if (empty_int) return fail(start, "no valid digits found for number");
    if (empty_exponent) return fail(start, "expected at least one digit in exponent");
    if (is_float && base != Base::Decimal) {
      const char* name = base == Base::Binary  ? "binary"
                         : base == Base::Octal ? "octal"
                                               : "hexadecimal";
      return fail(start, std::string(name) + " float literal is not supported");
    }
    if (base == Base::Binary || base == Base::Octal) {
      const char max_digit = base == Base::Binary ? '1' : '7';
      for (size_t i = start + 2; i < digits_end; ++i) {
        if (src_[i] > max_digit && src_[i] != '_') {
          return fail(
              i, "invalid digit for a base " + std::to_string(static_cast<int>(base)) + " literal");
        }
      }
    }
    push(make_literal(cur_.slice(start)), start, cur_.pos());
    return true;
  }

  // A literal between quotes, `prefix` letters after `start`.
  bool lex_quoted(size_t start, size_t prefix, LiteralKind kind) {
    cur_.seek(start + prefix + 1);  // past the prefix and the opening quote
    const size_t body_begin = cur_.pos();
    const bool terminated = is_single_quoted(kind) ? scan_single_quoted() : scan_double_quoted();
    if (!terminated) return fail(start, unterminated_message(kind));
    return finish_literal(start, body_begin, cur_.pos() - 1, kind);
  }

  // Up to and past the closing `'`. Like the compiler, gives up at a `/` or
  // a line break, so a stray apostrophe reports near where it is.
  bool scan_single_quoted() {
    if (cur_.peek(1) == '\'' && cur_.peek() != '\\') {
      cur_.bump();
      cur_.bump();
      return true;
    }
    for (;;) {
      char32_t c = cur_.peek();
      if (c == '\'') {
        cur_.bump();
        return true;
      }
      if (c == kEof || c == '/' || (c == '\n' && cur_.peek(1) != '\'')) return false;
      if (c == '\\') cur_.bump();
      cur_.bump();
    }
  }

  // Up to and past the closing `"`: the first quote after an even run of
  // backslashes (an odd run escapes it). Bytes suffice, as neither
  // character occurs inside a multi-byte one.
  bool scan_double_quoted() {
    const size_t body_begin = cur_.pos();
    for (size_t p = body_begin;;) {
      size_t quote = src_.find('"', p);
      if (quote == std::string_view::npos) {
        cur_.seek(src_.size());
        return false;
      }
      size_t backslashes = 0;
      while (quote - backslashes > body_begin && src_[quote - backslashes - 1] == '\\')
        ++backslashes;
      if (backslashes % 2 == 0) {
        cur_.seek(quote + 1);
        return true;
      }
      p = quote + 1;
    }
  }

  // `r"…"`, `r#"…"#` and so on, with `prefix` letters before the `#`s.
  bool lex_raw_string(size_t start, size_t prefix, LiteralKind kind) {
    cur_.seek(start + prefix);
    cur_.eat_while([](char32_t c) { return c == '#'; });
    const size_t hashes = cur_.pos() - start - prefix;
    const char32_t quote = cur_.peek();
    if (quote == kEof) return fail(start, unterminated_message(kind));
    if (quote != '"') {
      return fail(cur_.pos(),
                  "found invalid character; only `#` is allowed in raw string delimitation: " +
                      describe_char(quote));
    }
    if (hashes > kMaxRawStringHashes) {
      return fail(start,
                  "too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, "
                  "but found " +
                      std::to_string(hashes));
    }
    const size_t body_begin = cur_.pos() + 1;
    // Each `"` either closes the literal or is passed over together with
    // the `#`s after it, so every byte is looked at once.
    for (size_t p = body_begin;;) {
      size_t quote_at = src_.find('"', p);
      if (quote_at == std::string_view::npos) return fail(start, unterminated_message(kind));
      size_t q = quote_at + 1;
      while (q < src_.size() && q - quote_at - 1 < hashes && src_[q] == '#') ++q;
      if (q - quote_at - 1 == hashes) {
        cur_.seek(q);
        return finish_literal(start, body_begin, quote_at, kind);
      }
      p = q;
    }
  }

  // Takes the suffix, checks the body and pushes the literal that began at
  // `start`; the cursor is just past its closing delimiter.
  bool finish_literal(size_t start, size_t body_begin, size_t body_end, LiteralKind kind) {
    cur_.eat_identifier();  // the suffix
    std::string_view body = src_.substr(body_begin, body_end - body_begin);
    BodyCheck problem = is_raw(kind) ? check_raw_body(body, kind) : check_quoted_body(body, kind);
    if (problem) {
      size_t at =
          problem->offset == BodyError::kWholeLiteral ? start : body_begin + problem->offset;
      return fail(at, std::move(problem->message));
    }
    push(make_literal(without_crlf(cur_.slice(start))), start, cur_.pos());
    return true;
  }

  // --- Comments ---

  // `//…` vanishes; `///…` (not `////…`) and `//!…` are doc comments.
  bool lex_line_comment(size_t start) {
    size_t end = src_.find('\n', start);
    if (end == std::string_view::npos) end = src_.size();
    cur_.seek(end);
    const bool inner = start + 2 < end && src_[start + 2] == '!';
    const bool outer =
        start + 2 < end && src_[start + 2] == '/' && !(start + 3 < end && src_[start + 3] == '/');
    if (!inner && !outer) return true;
    std::string_view text = src_.substr(start + 3, end - start - 3);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);  // CRLF line end
    size_t cr = text.find('\r');
    if (cr != std::string_view::npos)
      return fail(start + 3 + cr, "bare CR not allowed in doc-comment");
    push_doc_comment(start, start + 3 + text.size(), text, inner);
    return true;
  }

  // `/* … */` nests to any depth, so count rather than recurse. `/**…*/`
  // (not `/***…` or `/**/`) and `/*!…*/` are doc comments.
  bool lex_block_comment(size_t start) {
    const size_t n = src_.size();
    size_t p = start + 2;
    const bool inner = p < n && src_[p] == '!';
    const bool outer =
        p < n && src_[p] == '*' && !(p + 1 < n && (src_[p + 1] == '*' || src_[p + 1] == '/'));
    size_t depth = 1;
    while (p < n && depth > 0) {
      if (src_[p] == '/' && p + 1 < n && src_[p + 1] == '*') {
        ++depth;
        p += 2;
      } else if (src_[p] == '*' && p + 1 < n && src_[p + 1] == '/') {
        --depth;
        p += 2;
      } else {
        ++p;
      }
    }
    cur_.seek(p);
    if (depth > 0)
      return fail(start,
                  inner || outer ? "unterminated block doc-comment" : "unterminated block comment");
    if (!inner && !outer) return true;
    std::string_view text = src_.substr(start + 3, p - 2 - (start + 3));
    for (size_t i = 0; i < text.size(); ++i) {
      if (is_bare_cr(text, i))
        return fail(start + 3 + i, "bare CR not allowed in block doc-comment");
    }
    push_doc_comment(start, p, without_crlf(text), inner);
    return true;
  }

  // `#[doc = r"…"]`, or `#![doc = r"…"]` for an inner comment, every token
  // at the comment's one span: the form in which the compiler hands doc
  // comments to a macro.
  void push_doc_comment(size_t begin, size_t end, std::string_view text, bool inner) {
    const Span span = Span::input(add_location(begin, end));
    std::vector<Token>& tokens = out_.tokens.tokens;
    tokens.push_back(make_punct('#', Spacing::Alone, span));
    if (inner) tokens.push_back(make_punct('!', Spacing::Alone, span));
    const uint32_t open = next_index();
    tokens.push_back(make_open(Delimiter::Bracket, span));
    tokens.push_back(make_ident("doc", span));
    tokens.push_back(make_punct('=', Spacing::Alone, span));
    tokens.push_back(make_literal(raw_string_literal(text), span));
    const uint32_t close = next_index();
    tokens.push_back(make_close(Delimiter::Bracket, span));
    tokens[open].partner = close;
    tokens[close].partner = open;
  }

  // --- Punctuation and groups ---

  // One token per character; joint when the next character is punctuation
  // too (and not the start of a comment, which separates like white space).
  bool lex_punct(size_t start) {
    const char c = src_[start];
    cur_.bump();
    const size_t next = start + 1;
    const size_t n = src_.size();
    const bool comment_follows =
        next + 1 < n && src_[next] == '/' && (src_[next + 1] == '/' || src_[next + 1] == '*');
    const bool joint =
        next < n && is_punct_char(static_cast<unsigned char>(src_[next])) && !comment_follows;
    push(make_punct(c, joint ? Spacing::Joint : Spacing::Alone), start, next);
    return true;
  }

  bool open_group(size_t start, Delimiter delimiter) {
    cur_.bump();
    open_groups_.push_back(next_index());
    // The end is set when the group closes: an open token spans its group.
    push(make_open(delimiter), start, start + 1);
    return true;
  }

  bool close_group(size_t start, Delimiter delimiter) {
    std::string close_text = delimiter_close_text(delimiter);
    if (open_groups_.empty())
      return fail(start, "unexpected closing delimiter: `" + close_text + "`");
    const uint32_t open = open_groups_.back();
    std::vector<Token>& tokens = out_.tokens.tokens;
    if (tokens[open].delimiter != delimiter)
      return fail(start, "mismatched closing delimiter: `" + close_text + "`");
    open_groups_.pop_back();
    cur_.bump();
    const uint32_t close = next_index();
    push(make_close(delimiter), start, start + 1);
    tokens[open].partner = close;
    tokens[close].partner = open;
    out_.map.locations[tokens[open].span.index()].end = static_cast<uint32_t>(start + 1);
    return true;
  }

  std::string_view src_;
  Cursor cur_;
  Locator locator_;
  Lexed out_;
  std::vector<uint32_t> open_groups_;  // indices of the Open tokens not yet closed
  std::optional<LexError> error_;
};

}  // namespace

std::variant<Lexed, LexError> lex(std::string_view source) {
  // Offsets and span indices are 32-bit and 30-bit; a file never comes near.
  if (source.size() >= (size_t{1} << 30))
    return LexError{"source text is too large (1 GiB at most)", 1, 1};
  const size_t start = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // byte-order mark
  if (auto bad = find_invalid_utf8(source)) {
    Locator locator(source, start);
    auto [line, column] = locator.locate(*bad);
    char buf[64];
    std::snprintf(buf, sizeof buf, "stream did not contain valid UTF-8 (byte 0x%02x)",
                  static_cast<unsigned>(static_cast<unsigned char>(source[*bad])));
    return LexError{buf, line, column};
  }
  return Lexer(source, start).run();
}

}  // namespace varn
