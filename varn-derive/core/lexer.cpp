#include "lexer.h"

namespace varn {

const SourceLocation* SourceMap::find(Span span) const {
  if (span.kind() == Span::Kind::CallSite || span.index() >= locations.size()) return nullptr;
  return &locations[span.index()];
}

std::variant<Lexed, LexError> lex(std::string_view) { return LexError{"(not written yet)", 1, 1}; }

}  // namespace varn
