// Parsing source text for the parser's tests: the outcome as one string, so
// tables of cases can state what they expect in a line each.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "tree_shape.h"
#include "tooling/parse_entries.h"
#include "tooling/token_text.h"

namespace varn::testing {

using ParseEntry = Parsed (*)(TokenStream);

// The tree's shape when the source parses and the root renders back to
// exactly the lexed tokens, spans included; otherwise what went wrong, as
// `error: message @column`, `render mismatch` or `lex error`.
inline std::string parse_outcome(ParseEntry entry, std::string_view source) {
  auto lexed = lex(source);
  if (std::holds_alternative<LexError>(lexed)) return "lex error";
  Lexed& l = std::get<Lexed>(lexed);
  auto parsed = entry(l.tokens);
  if (const Error* e = parsed.ok() ? nullptr : &parsed.error) {
    const SourceLocation* at = l.map.find(e->messages.at(0).start);
    return "error: " + e->messages.at(0).text + " @" + std::to_string(at ? at->column : 0);
  }
  const Tree& tree = parsed.tree;
  if (!same_tokens(render_node(tree, tree.root), l.tokens, true)) return "render mismatch";
  return shape(tree);
}

inline bool is_error(const std::string& outcome) { return outcome.rfind("error: ", 0) == 0; }
inline bool is_shape(const std::string& outcome) {
  return !is_error(outcome) && outcome != "lex error" && outcome != "render mismatch";
}

}  // namespace varn::testing
