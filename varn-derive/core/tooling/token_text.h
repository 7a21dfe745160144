// Token streams as text and side by side: what the CLI, the tests and the
// fuzzers print and compare. The derive itself never needs either.
#pragma once

#include <string>

#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

// Renders tokens as Rust source text that re-tokenizes to the same tokens:
// joint punctuation stays together, everything else is separated by one
// space, groups show their delimiters (an invisible group shows none).
std::string to_source_text(const Token* begin, const Token* end);
inline std::string to_source_text(const TokenStream& s) {
  return to_source_text(s.tokens.data(), s.tokens.data() + s.tokens.size());
}

// Token-for-token equality of kind, text, rawness, delimiter and spacing of
// punctuation; `with_spans` also compares spans.
bool same_tokens(const TokenStream& a, const TokenStream& b, bool with_spans);

// Recomputes every Open/Close partner index; false when the delimiters do
// not balance. Streams made by the lexer, the bridge and the builder are
// balanced already; this is for streams assembled by hand.
bool link_groups(TokenStream& s);

// The tokens under `n`, in source order, as a stream of their own.
TokenStream render_node(const Tree& tree, NodeId n);

}  // namespace varn
