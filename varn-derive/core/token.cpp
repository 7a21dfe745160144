/*
 * Builds single tokens, pairs group delimiters, and prints or compares token sequences. The make
 * functions set no partner, so a stream is assembled first and then linked by link_groups, which
 * stores partners as indices into the stream. Inserting or removing tokens later leaves those
 * indices stale until it runs again. Printing and comparing never read partners, so they also work
 * on unlinked streams.
 */
#include "token.h"

namespace varn {

// A stack of open indices replaces recursion, so deep nesting uses heap, not call stack. For `( [
// ] )` the partners become 3, 2, 1, 0. On false, pairs closed before the mismatch stay written.
bool TokenStream::link_groups() {
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::Open) {
      open.push_back(i);
    } else if (t.kind == TokenKind::Close) {
      if (open.empty() || tokens[open.back()].delimiter != t.delimiter) return false;
      t.partner = open.back();
      tokens[open.back()].partner = i;
      open.pop_back();
    }
  }
  // An index still on the stack is a group that was never closed.
  return open.empty();
}

// The text goes straight into the fresh token's empty string: no string is
// built aside and assigned.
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

// Joint punctuation drops the following space: joint `:`, alone `:`, `x` gives `:: x`. Invisible
// delimiters print nothing but still get their separating space.
std::string to_source_text(const Token* begin, const Token* end) {
  std::string out;
  bool glue = true;  // no space before the next token
  for (const Token* t = begin; t != end; ++t) {
    if (!glue) out += ' ';
    glue = false;
    switch (t->kind) {
      case TokenKind::Ident:
        if (t->raw) out += "r#";
        out += t->text;
        break;
      case TokenKind::Punct:
        out += t->text;
        glue = t->spacing == Spacing::Joint;
        break;
      case TokenKind::Literal:
        out += t->text;
        break;
      case TokenKind::Open:
        out += delimiter_open_text(t->delimiter);
        break;
      case TokenKind::Close:
        out += delimiter_close_text(t->delimiter);
        break;
    }
  }
  return out;
}

bool same_tokens(const TokenStream& a, const TokenStream& b, bool with_spans) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.text != y.text || x.raw != y.raw) return false;
    // Delimiter and spacing count only for the kinds that use them, so a leftover value elsewhere
    // makes no difference.
    if ((x.kind == TokenKind::Open || x.kind == TokenKind::Close) && x.delimiter != y.delimiter)
      return false;
    if (x.kind == TokenKind::Punct && x.spacing != y.spacing) return false;
    if (with_spans && x.span != y.span) return false;
  }
  return true;
}

}  // namespace varn
