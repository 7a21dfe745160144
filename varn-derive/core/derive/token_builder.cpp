/*
 * Appends tokens to one growing stream and pairs the two ends of each group by index as it goes.
 * Tokens made here go through add and runs of existing ones through push_all; either way a group
 * token ends in link_last, which keeps in open_ the indices of the groups still open. A group may
 * thus be opened by one call and closed by a much later one, as long as open_ is empty when take
 * hands the stream over.
 */
#include "derive/token_builder.h"

#include "derive/panic.h"

namespace varn {

// The builder's own tokens are made in place, text included.
Token& TokenBuilder::add(TokenKind kind, Span span) {
  // The reference returned holds only until the next append, which may reallocate the vector.
  Token& t = out_.tokens.emplace_back();
  t.kind = kind;
  t.span = span;
  return t;
}

TokenBuilder& TokenBuilder::ident(std::string_view name, Span span) {
  add(TokenKind::Ident, span).text.append(name.data(), name.size());
  return *this;
}

TokenBuilder& TokenBuilder::ident(const Ident& id) {
  Token& t = add(TokenKind::Ident, id.span);
  t.raw = id.raw;
  t.text.append(id.text);
  return *this;
}

TokenBuilder& TokenBuilder::punct(char c, Span span) {
  add(TokenKind::Punct, span).text.push_back(c);
  return *this;
}

TokenBuilder& TokenBuilder::op(std::string_view chars, Span span) {
  for (size_t i = 0; i < chars.size(); ++i) {
    Token& t = add(TokenKind::Punct, span);
    // For `=>`, `=` is Joint (1 < 2) and `>` is Alone (2 < 2 fails).
    t.spacing = i + 1 < chars.size() ? Spacing::Joint : Spacing::Alone;
    t.text.push_back(chars[i]);
  }
  return *this;
}

TokenBuilder& TokenBuilder::literal(std::string_view text, Span span) {
  add(TokenKind::Literal, span).text.append(text.data(), text.size());
  return *this;
}

TokenBuilder& TokenBuilder::lifetime(const Lifetime& lt) {
  Token& quote = add(TokenKind::Punct, lt.span());
  quote.spacing = Spacing::Joint;
  // Must be written before ident() appends, which may leave `quote` dangling.
  quote.text.push_back('\'');
  return ident(lt.ident);
}

TokenBuilder& TokenBuilder::punct(char c, Spacing spacing, Span span) {
  Token& t = add(TokenKind::Punct, span);
  t.spacing = spacing;
  t.text.push_back(c);
  return *this;
}

TokenBuilder& TokenBuilder::open(Delimiter d, Span span) {
  const auto at = static_cast<uint32_t>(out_.tokens.size());
  add(TokenKind::Open, span).delimiter = d;
  link_last(at);
  return *this;
}

TokenBuilder& TokenBuilder::close() {
  if (open_.empty()) panic("internal error: closing a group that was never opened");
  const auto at = static_cast<uint32_t>(out_.tokens.size());
  // Copied by value before add() can move the tokens; the innermost open group decides the
  // delimiter, so callers pass none.
  const Delimiter d = out_.tokens[open_.back()].delimiter;
  add(TokenKind::Close, Span::call_site()).delimiter = d;
  link_last(at);
  return *this;
}

void TokenBuilder::link_last(uint32_t at) {
  Token& t = out_.tokens[at];
  if (t.kind == TokenKind::Open) {
    open_.push(at);
    return;
  }
  if (open_.empty()) panic("internal error: unbalanced group in generated tokens");
  // With an open token at 4 and its close at 6, token 6 gets partner 4 and token 4 gets partner 6.
  t.partner = TokenIndex(open_.back());
  out_.tokens[open_.back()].partner = TokenIndex(at);
  open_.pop();
}

TokenBuilder& TokenBuilder::push_all(const Token* begin, const Token* end) {
  // Copied and linked token by token: each group's delimiters are relinked
  // to their place in the output.
  std::vector<Token>& tokens = out_.tokens;
  const size_t needed = tokens.size() + static_cast<size_t>(end - begin);
  // Growing at least twofold keeps many small runs from reallocating each time: at capacity 100,
  // needing 110 reserves 200, needing 240 reserves 240.
  if (needed > tokens.capacity()) tokens.reserve(needed > 2 * tokens.capacity() ? needed : 2 * tokens.capacity());
  auto at = static_cast<uint32_t>(tokens.size());
  for (const Token* t = begin; t != end; ++t, ++at) {
    tokens.push_back(*t);
    // The copied partner still indexes the source run, so it is overwritten here.
    if (t->kind == TokenKind::Open || t->kind == TokenKind::Close) link_last(at);
  }
  return *this;
}

TokenBuilder& TokenBuilder::copy(const Tree& tree, TokenIndex begin, TokenIndex end) {
  // The tree's tokens are the input in order, and a node's tokens a range.
  if (begin >= end) return *this;
  const Token* tokens = tree.tokens.tokens.data();
  push_all(tokens + begin.index, tokens + end.index);
  // The early return for an empty range guarantees that a token was just appended.
  Token& last = out_.tokens.back();
  if (last.kind == TokenKind::Punct) last.spacing = Spacing::Alone;
  return *this;
}

TokenStream TokenBuilder::take() {
  if (!open_.empty()) panic("internal error: generated group left open");
  return std::move(out_);
}

}  // namespace varn
