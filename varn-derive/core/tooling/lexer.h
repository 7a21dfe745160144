// Rust source text into tokens, the way the compiler tokenizes for macros.
//
// Used by the CLI and the tests; the compiler hands the derive its tokens
// itself. Every token gets an input span whose index points into the source
// map, so errors and spans can be traced back to lines and columns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "syntax/token.h"

namespace varn {

struct SourceLocation {
  uint32_t begin = 0;  // byte offsets into the source, end exclusive
  uint32_t end = 0;
  uint32_t line = 1;  // 1-based
  uint32_t column = 1;  // 1-based, in characters
};

// One entry per input span the lexer hands out.
struct SourceMap {
  std::vector<SourceLocation> locations;
  // The location of an input span (or of the span a call-site-at span
  // points at); nullptr for the plain call-site span.
  const SourceLocation* find(Span span) const;
};

struct LexError {
  std::string message;
  uint32_t line = 1;
  uint32_t column = 1;
};

struct Lexed {
  TokenStream tokens;
  SourceMap map;
};

// Lexes a whole file. Comments vanish; doc comments become `#[doc = r"…"]`
// (or `#![doc = …]` for inner ones), as the compiler hands them to macros.
std::variant<Lexed, LexError> lex(std::string_view source);

}  // namespace varn
