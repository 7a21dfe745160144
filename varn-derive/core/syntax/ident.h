// Identifiers and lifetimes as values the generator holds and emits.
#pragma once

#include <string>
#include <string_view>

#include "syntax/token.h"

namespace varn {

struct Ident {
  std::string text;  // without `r#`
  bool raw = false;  // written `r#text`
  Span span;

  static Ident from_token(const Token& t) { return Ident{t.text, t.raw, t.span}; }
  // The name with any raw prefix removed: what comparisons of names use.
  const std::string& unraw() const { return text; }
  // True when written exactly as `word` (a raw identifier never is).
  bool is(std::string_view word) const { return !raw && text == word; }
};

// An apostrophe joined to an identifier; both carry the lifetime's span.
struct Lifetime {
  Ident ident;

  Span span() const { return ident.span; }
  // `'` + the identifier as written (`'r#a` for a raw one).
  std::string text() const { return "'" + std::string(ident.raw ? "r#" : "") + ident.text; }
};

}  // namespace varn
