/*
 * Builds single tokens field by field and spells out delimiters. An Open or Close token comes out
 * with empty text and `partner` 0, so the two indices must be set once both tokens stand in a
 * stream. Its bracket is spelled by the two delimiter functions from the `delimiter` field.
 */
#include "syntax/token.h"

namespace varn {

Token make_ident(std::string_view name, Span span, bool raw) {
  Token t;
  t.kind = TokenKind::Ident;
  t.raw = raw;
  t.span = span;
  t.text.append(name.data(), name.size());
  return t;
}

Token make_punct(char c, Spacing spacing, Span span) {
  Token t;
  t.kind = TokenKind::Punct;
  t.spacing = spacing;
  t.span = span;
  t.text.push_back(c);
  return t;
}

Token make_literal(std::string_view text, Span span) {
  Token t;
  t.kind = TokenKind::Literal;
  t.span = span;
  t.text.append(text.data(), text.size());
  return t;
}

Token make_open(Delimiter d, Span span) {
  Token t;
  t.kind = TokenKind::Open;
  t.delimiter = d;
  t.span = span;
  return t;
}

Token make_close(Delimiter d, Span span) {
  Token t;
  t.kind = TokenKind::Close;
  t.delimiter = d;
  t.span = span;
  return t;
}

const char* delimiter_open_text(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return "(";
    case Delimiter::Bracket: return "[";
    case Delimiter::Brace: return "{";
    case Delimiter::None: return "";
  }
  // Reached only by a value outside the enumeration; it then reads like `Delimiter::None`, which
  // has no text.
  return "";
}

const char* delimiter_close_text(Delimiter d) {
  switch (d) {
    case Delimiter::Paren: return ")";
    case Delimiter::Bracket: return "]";
    case Delimiter::Brace: return "}";
    case Delimiter::None: return "";
  }
  return "";
}

}  // namespace varn
