// The shape of a syntax tree as text, for checking a parse at a glance:
// `Kind(child child …)`, tokens as their text, groups as their delimiters.
#pragma once

#include <string>

#include "syntax/syntax_tree.h"

namespace varn::testing {

inline void append_shape(const Tree& tree, NodeId n, std::string& out) {
  // Recursion is bounded by the parser's tree height.
  out += node_kind_name(tree.kind(n));
  out += '(';
  bool first = true;
  for (const Element* e = tree.begin(n); e != tree.end(n); ++e) {
    if (!first) out += ' ';
    first = false;
    if (e->is_node()) {
      append_shape(tree, e->as_node(), out);
      continue;
    }
    const Token& t = tree.token(e->as_token());
    if (t.kind == TokenKind::Open) {
      out += t.delimiter == Delimiter::None ? "⟦" : delimiter_open_text(t.delimiter);
    } else if (t.kind == TokenKind::Close) {
      out += t.delimiter == Delimiter::None ? "⟧" : delimiter_close_text(t.delimiter);
    } else {
      out += (t.raw ? "r#" : "") + t.text;
    }
  }
  out += ')';
}

inline std::string shape(const Tree& tree, NodeId n) {
  std::string out;
  append_shape(tree, n, out);
  return out;
}

inline std::string shape(const Tree& tree) { return shape(tree, tree.root); }

}  // namespace varn::testing
