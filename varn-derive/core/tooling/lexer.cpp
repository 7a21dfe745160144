// The tokenizer: the compiler's own lexical rules (edition 2021), applied in
// one forward pass over the bytes. This file holds the entry point, the
// dispatch on a token's first character, identifiers and lifetimes,
// punctuation and groups; literals and comments have files of their own.
//
// The input is checked for valid UTF-8 up front, so everything below may
// decode without checking. Nothing recurses: block comments count their
// depth and groups keep an explicit stack of open delimiters, so nesting
// depth costs memory, never stack.
#include "tooling/lexer.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "tooling/lexer_internal.h"

namespace varn {

const SourceLocation* SourceMap::find(Span span) const {
  if (span.kind() == Span::Kind::CallSite || span.index() >= locations.size()) return nullptr;
  return &locations[span.index()];
}

namespace lexing {

namespace {

bool can_be_raw(std::string_view name) {
  return name != "_" && name != "crate" && name != "self" && name != "super" && name != "Self";
}

}  // namespace

std::variant<Lexed, LexError> Lexer::run() {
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

// --- Tokens, spans and errors ---

uint32_t Lexer::add_location(size_t begin, size_t end) {
  auto [line, column] = locator_.locate(begin);
  out_.map.locations.push_back(
      SourceLocation{static_cast<uint32_t>(begin), static_cast<uint32_t>(end), line, column});
  return static_cast<uint32_t>(out_.map.locations.size() - 1);
}

// Appends a token with a span of its own over [begin, end).
void Lexer::push(Token token, size_t begin, size_t end) {
  token.span = Span::input(add_location(begin, end));
  out_.tokens.tokens.push_back(std::move(token));
}

// Records the first error; returns false so callers can `return fail(...)`.
bool Lexer::fail(size_t offset, std::string message) {
  auto [line, column] = locator_.locate(offset);
  error_ = LexError{std::move(message), line, column};
  return false;
}

// One token, or a stretch of white space or a comment, at the cursor.
bool Lexer::lex_token() {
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
bool Lexer::lex_word(size_t start) {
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

bool Lexer::lex_identifier(size_t start) {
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

bool Lexer::lex_raw_identifier(size_t start) {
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
bool Lexer::lex_lifetime_or_char(size_t start) {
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
void Lexer::push_lifetime(size_t start, size_t name_start, std::string_view name, bool raw) {
  push(make_punct('\'', Spacing::Joint), start, name_start);
  push(make_ident(name, Span::call_site(), raw), name_start, cur_.pos());
}

// --- Punctuation and groups ---

// One token per character; joint when the next character is punctuation
// too (and not the start of a comment, which separates like white space).
bool Lexer::lex_punct(size_t start) {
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

bool Lexer::open_group(size_t start, Delimiter delimiter) {
  cur_.bump();
  open_groups_.push_back(next_index());
  // The end is set when the group closes: an open token spans its group.
  push(make_open(delimiter), start, start + 1);
  return true;
}

bool Lexer::close_group(size_t start, Delimiter delimiter) {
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
  tokens[open].partner = TokenIndex(close);
  tokens[close].partner = TokenIndex(open);
  out_.map.locations[tokens[open].span.index()].end = static_cast<uint32_t>(start + 1);
  return true;
}

}  // namespace lexing

std::variant<Lexed, LexError> lex(std::string_view source) {
  // Offsets and span indices are 32-bit and 30-bit; a file never comes near.
  if (source.size() >= (size_t{1} << 30))
    return LexError{"source text is too large (1 GiB at most)", 1, 1};
  const size_t start = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;  // byte-order mark
  if (auto bad = lexing::find_invalid_utf8(source)) {
    lexing::Locator locator(source, start);
    auto [line, column] = locator.locate(*bad);
    char buf[64];
    std::snprintf(buf, sizeof buf, "stream did not contain valid UTF-8 (byte 0x%02x)",
                  static_cast<unsigned>(static_cast<unsigned char>(source[*bad])));
    return LexError{buf, line, column};
  }
  return lexing::Lexer(source, start).run();
}

}  // namespace varn
