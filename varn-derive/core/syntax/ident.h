// Identifiers and lifetimes as values the generator holds and emits.
#pragma once

#include <string>
#include <string_view>

#include "syntax/token.h"

namespace varn {

// The characters of an identifier: ASCII letters, digits and `_`, and any
// byte of a non-ASCII character, which the compiler has checked already in
// what it hands over and which the derive's own names never hold.
inline bool is_ident_start(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
inline bool is_ident_continue(char c) { return is_ident_start(c) || (c >= '0' && c <= '9'); }

struct Ident {
  std::string text;  // without `r#`
  bool raw = false;  // written `r#text`
  Span span;

  static Ident from_token(const Token& t) { return Ident{t.text, t.raw, t.span}; }
  // The name with any raw prefix removed: what comparisons of names use.
  const std::string& unraw() const { return text; }
  // True when written exactly as `word` (a raw identifier never is).
  bool is(std::string_view word) const { return !raw && text == word; }
  // The same name, carrying `span`.
  Ident at(Span span) const { return Ident{text, raw, span}; }
};

// True for the words that a later edition than 2015 makes keywords
// (`async`, `await`, `dyn`, `try`, `gen`): a name the user wrote in 2015
// may be one, and written again where the derive's own edition reads it,
// it must be raw.
inline bool is_later_keyword(std::string_view word) {
  return word == "async" || word == "await" || word == "dyn" || word == "try" || word == "gen";
}

// The name as the derive writes it where the derive's edition reads it:
// resolved at the call site, reported where the user wrote it, and raw
// where a later edition makes the word a keyword. Names so made never
// warn of the user's deprecated items, as the compiler skips deprecation in
// what a derive expands to.
inline Ident at_call_site(const Ident& name) {
  return Ident{name.text, name.raw || is_later_keyword(name.text), Span::call_site_at(name.span)};
}

// An apostrophe joined to an identifier; both carry the lifetime's span.
struct Lifetime {
  Ident ident;

  Span span() const { return ident.span; }
  // The same lifetime, carrying `span`.
  Lifetime at(Span span) const { return Lifetime{ident.at(span)}; }
  // `'` + the identifier as written (`'r#a` for a raw one).
  std::string text() const { return "'" + std::string(ident.raw ? "r#" : "") + ident.text; }
};

}  // namespace varn
