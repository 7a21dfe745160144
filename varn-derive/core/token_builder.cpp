/*
 * Assembles a TokenStream piece by piece through chained calls. Single tokens and copied streams
 * go through push, which keeps a stack of the groups still open and links each Open token to its
 * Close by index. Rendered tree nodes go straight into the output and leave that stack alone. A
 * group opened here must be closed before take, which panics otherwise and hands the stream over
 * by move.
 */
#include "token_builder.h"

#include <algorithm>

#include "panic.h"

namespace varn {

TokenBuilder& TokenBuilder::ident(std::string_view name, Span span) {
  return push(make_ident(name, span));
}

TokenBuilder& TokenBuilder::ident(const Ident& id) { return push(id.token()); }

TokenBuilder& TokenBuilder::punct(char c, Span span) {
  return push(make_punct(c, Spacing::Alone, span));
}

// `+=` becomes `+` Joint and `=` Alone, so the characters read as one operator.
TokenBuilder& TokenBuilder::op(std::string_view chars, Span span) {
  for (size_t i = 0; i < chars.size(); ++i)
    push(make_punct(chars[i], i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone, span));
  return *this;
}

TokenBuilder& TokenBuilder::lifetime(const Lifetime& lt) {
  push(make_punct('\'', Spacing::Joint, lt.span()));
  return push(lt.ident.token());
}

TokenBuilder& TokenBuilder::open(Delimiter d, Span span) { return push(make_open(d, span)); }

TokenBuilder& TokenBuilder::close() {
  if (open_.empty()) panic("internal error: closing a group that was never opened");
  return push(make_close(out_.tokens[open_.back()].delimiter));
}

TokenBuilder& TokenBuilder::push(Token t) {
  uint32_t at = static_cast<uint32_t>(out_.tokens.size());
  if (t.kind == TokenKind::Open) {
    open_.push_back(at);
  } else if (t.kind == TokenKind::Close) {
    if (open_.empty()) panic("internal error: unbalanced group in generated tokens");
    // Partners are indices into out_, so tokens copied by append get links that fit their new
    // positions.
    t.partner = open_.back();
    out_.tokens[open_.back()].partner = at;
    open_.pop_back();
  }
  out_.tokens.push_back(std::move(t));
  return *this;
}

TokenBuilder& TokenBuilder::append(const TokenStream& s) {
  // Grows geometrically: reserving the exact size here would make the push
  // that follows reallocate, and a long stream built from many appends be
  // copied over and over.
  std::vector<Token>& tokens = out_.tokens;
  const size_t needed = tokens.size() + s.size();
  // With size 90 and capacity 100, appending 20 needs 110 and reserves 200.
  if (needed > tokens.capacity()) tokens.reserve(std::max(needed, 2 * tokens.capacity()));
  for (const Token& t : s.tokens) push(t);
  return *this;
}

TokenBuilder& TokenBuilder::append(const Tree& tree, NodeId n) {
  // A node's tokens are balanced, and render_node links them in place.
  render_node(tree, n, out_);
  return *this;
}

TokenStream TokenBuilder::take() {
  if (!open_.empty()) panic("internal error: generated group left open");
  return std::move(out_);
}

}  // namespace varn
