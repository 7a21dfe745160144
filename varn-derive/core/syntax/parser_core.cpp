// The parser's cursor, node builder, backtracking, errors and nesting bound.
#include "syntax/parser.h"
#include "syntax/parser_internal.h"

namespace varn {

// The cursor takes raw pointers into the tree's token vector and the address of `end_token_`, so
// the tokens must not be reallocated, nor the parser moved, while it parses. Taking that address
// before `end_token_` is filled in is harmless, since nothing is read through it until the body
// has run.
Parser::Parser(Tree& tree)
    : tree_(tree),
      cursor_(tree.tokens.tokens.data(), TokenIndex(), TokenIndex(static_cast<uint32_t>(tree.tokens.size())),
              end_token_) {
  // A node per token at most, in practice.
  const size_t n = tree_.tokens.size();
  tree_.nodes.reserve(n);
  tree_.elements.reserve(2 * n);
  heights_.reserve(n);
  pending_.reserve(n);
  groups_.reserve(16);
  end_token_.kind = TokenKind::End;
  // Borrowing the last token's span gives an error at the end of input a place in the source; with
  // no tokens at all, only the call site is left.
  end_token_.span = tree_.tokens.empty() ? Span::call_site() : tree_.tokens.tokens.back().span;
}

const Token& Lookahead::peek(size_t ahead) const {
  TokenIndex i = begin_;
  for (size_t k = 0; k < ahead && i < end_; ++k) i = next_tree(i);
  return i < end_ ? at(i) : *end_token_;
}

// Outside a group, the quote and the name count as two trees in `ahead`. The quote must be joint,
// which tells `'a` from a stray quote with a name after it.
bool Lookahead::peek_lifetime(size_t ahead) const {
  TokenIndex i = begin_;
  for (size_t k = 0; k < ahead && i < end_; ++k) i = next_tree(i);
  // A lifetime fragment of a macro arrives in an invisible group.
  if (i < end_ && at(i).is_open(Delimiter::None) && at(i).partner == i + 3) ++i;
  if (i + 1 >= end_) return false;
  const Token& quote = at(i);
  return quote.is_punct('\'') && quote.spacing == Spacing::Joint && at(i + 1).kind == TokenKind::Ident;
}

// The spacing of the last character is not looked at, so ".." also matches the start of "..="; a
// caller that tells them apart has to test the longer one first.
bool Lookahead::peek_op(std::string_view op) const {
  if (op.empty() || begin_ + static_cast<uint32_t>(op.size()) > end_) return false;
  for (size_t k = 0; k < op.size(); ++k) {
    const Token& t = at(begin_ + static_cast<uint32_t>(k));
    if (!t.is_punct(op[k])) return false;
    if (k + 1 < op.size() && t.spacing != Spacing::Joint) return false;
  }
  return true;
}

// `#[a] #[b] struct` gives 4: two trees per attribute, each step landing just past the closing
// bracket.
size_t Lookahead::outer_attribute_trees() const {
  size_t trees = 0;
  for (TokenIndex i = begin_; i + 1 < end_ && at(i).is_punct('#') && at(i + 1).is_open(Delimiter::Bracket);
       i = at(i + 1).partner + 1)
    trees += 2;
  return trees;
}

Lookahead Lookahead::group(size_t ahead) const {
  const TokenIndex open = index(ahead);
  if (open >= end_ || at(open).kind != TokenKind::Open) return Lookahead(tokens_, end_, end_, *end_token_);
  return Lookahead(tokens_, open + 1, at(open).partner, *end_token_);
}

void Parser::bump_op(std::string_view op) {
  for (size_t k = 0; k < op.size(); ++k) bump();
}

bool Parser::eat_op(std::string_view op) {
  if (!peek_op(op)) return false;
  bump_op(op);
  return true;
}

// With `(` at 4 and its partner at 9, the cursor then covers 5 up to 9, so at_end() means "at the
// closing token". The nesting is saved before the level opens, so that leave_group returns to the
// outer count.
bool Parser::enter_group(Delimiter d, const char* expected) {
  if (!peek_open(d)) return fail(expected);
  const Nesting outside = nesting_;
  if (!open_level(Opens::Bracket)) return false;
  groups_.push_back(OpenGroup{cursor_.end_, outside});
  cursor_.end_ = token_at(cursor_.begin_).partner;
  pending_.push_back(Element::token(cursor_.begin_));
  ++cursor_.begin_;
  return true;
}

bool Parser::leave_group() {
  // The bound is the `Close` token itself, so once the contents are used up the cursor already
  // stands on it.
  if (cursor_.begin_ != cursor_.end_) return fail_at(cursor_.begin_, "unexpected token");
  pending_.push_back(Element::token(cursor_.begin_));
  ++cursor_.begin_;
  cursor_.end_ = groups_.back().bound;
  nesting_ = groups_.back().nesting;
  groups_.pop_back();
  return true;
}

void Parser::bump_group_raw() {
  const TokenIndex close = token_at(cursor_.begin_).partner;
  for (TokenIndex i = cursor_.begin_; i <= close; ++i) pending_.push_back(Element::token(i));
  cursor_.begin_ = close + 1;
}

// Folds all pending elements from `m` on into one node. With five pending and `m` at 2, three
// become children and the node takes slot 2, leaving three pending. Children are therefore
// finished before their parent, and the outermost node comes last in the tree.
bool Parser::finish(Marker m, NodeKind kind) {
  if (m.pending >= pending_.size()) return fail_empty_node();
  const size_t count = pending_.size() - m.pending;
  const Element* children = pending_.data() + m.pending;
  // The height is measured first, so that only a node within bounds is made.
  uint32_t height = 1;
  // Tokens add no height: a node of tokens alone has height 1, one with child nodes of heights 1
  // and 3 has height 4.
  for (size_t i = 0; i < count; ++i)
    if (children[i].is_node() && heights_[children[i].as_node().index] >= height)
      height = heights_[children[i].as_node().index] + 1;
  if (height > kMaxTreeHeight) return fail_too_tall();
  const uint32_t first = static_cast<uint32_t>(tree_.elements.size());
  tree_.elements.insert(tree_.elements.end(), children, children + count);
  NodeId id{static_cast<uint32_t>(tree_.nodes.size())};
  tree_.nodes.push_back(Node{kind, first, static_cast<uint32_t>(count)});
  // Pushed in step with the node, since a node's id also indexes `heights_`.
  heights_.push_back(height);
  pending_.resize(m.pending + 1);
  pending_[m.pending] = Element::node(id);
  return true;
}

bool Parser::fail_empty_node() { return fail_at(cursor_.begin_.index < tree_.tokens.size() ? cursor_.begin_ : TokenIndex(), "internal error: empty syntax node"); }

// The cursor is already past the node's tokens, so the error points one back, at the last token
// used.
bool Parser::fail_too_tall() { return fail_at(cursor_.begin_ > TokenIndex() ? cursor_.begin_ - 1 : TokenIndex(), kNestingTooDeep); }

std::optional<NodeKind> Parser::last_kind() const {
  if (pending_.empty() || !pending_.back().is_node()) return std::nullopt;
  return tree_.kind(pending_.back().as_node());
}

Parser::Checkpoint Parser::save() const {
  return Checkpoint{cursor_.begin_,
                    pending_.size(),
                    tree_.nodes.size(),
                    tree_.elements.size(),
                    heights_.size(),
                    cursor_.end_,
                    groups_.size(),
                    nesting_,
                    waiting_operators_.size(),
                    failed()};
}

// Only cuts the vectors back to their saved lengths. Pending elements older than the checkpoint
// must not have been folded into a node since, because their old values are not kept.
void Parser::restore(const Checkpoint& c) {
  cursor_.begin_ = c.pos;
  pending_.resize(c.pending);
  tree_.nodes.resize(c.nodes);
  tree_.elements.resize(c.elements);
  heights_.resize(c.heights);
  cursor_.end_ = c.bound;
  groups_.resize(c.groups);
  nesting_ = c.nesting;
  // An expression that failed part-way leaves its waiting operators behind.
  waiting_operators_.resize(c.waiting_operators);
  // A failure older than the checkpoint stays, so backtracking cannot hide it.
  if (!c.had_error) error_.messages.clear();
}

Parser::GroupContent Parser::group_content(TokenIndex open) const {
  return open.index < group_contents_.size() ? group_contents_[open.index] : GroupContent::Unknown;
}

void Parser::remember_group_content(TokenIndex open, GroupContent content) {
  if (open.index >= tree_.tokens.size()) return;
  // Sized only when the first result is stored, so an input with no such group pays nothing; until
  // then group_content answers Unknown.
  if (group_contents_.empty()) group_contents_.resize(tree_.tokens.size(), GroupContent::Unknown);
  group_contents_[open.index] = content;
}

namespace {

// The token as an error names it, appended to `out`.
void describe(const Token& t, std::string& out) {
  switch (t.kind) {
    case TokenKind::Ident:
      out += t.raw ? "`r#" : "`";
      out += t.text;
      out += '`';
      return;
    case TokenKind::Punct:
      out += '`';
      out += t.text;
      out += '`';
      return;
    case TokenKind::Literal:
      // A long literal would swamp the message, so beyond 32 bytes its text is left out.
      if (t.text.size() > 32) {
        out += "a literal";
        return;
      }
      out += "literal `";
      out += t.text;
      out += '`';
      return;
    case TokenKind::Open:
      if (t.delimiter == Delimiter::None) {
        out += "a macro fragment";
        return;
      }
      out += '`';
      out += delimiter_open_text(t.delimiter);
      out += '`';
      return;
    case TokenKind::Close:
      out += '`';
      out += delimiter_close_text(t.delimiter);
      out += '`';
      return;
    case TokenKind::End:
      out += "the end";
      return;
  }
}

}  // namespace

bool Parser::fail(const char* expected) {
  // Callers return false up through many levels and may fail again on the way; the first message,
  // closest to the cause, is kept.
  if (failed()) return false;
  std::string text = at_end() ? "unexpected end of input, expected " : "expected ";
  text += expected;
  // Inside a group the bound is the closing token, so "unexpected end of input" points at that
  // bracket; at the outermost level the bound is past the tokens and the end token's span serves.
  Span span = cursor_.end_.index < tree_.tokens.size() ? token_at(cursor_.end_).span : end_token_.span;
  if (!at_end()) {
    text += ", found ";
    describe(token_at(cursor_.begin_), text);
    span = token_at(cursor_.begin_).span;
  }
  error_.messages.push_back(ErrorMessage{std::move(text), span, span});
  return false;
}

bool Parser::fail_at(TokenIndex t, const char* message) {
  if (failed()) return false;
  Span span = t.index < tree_.tokens.size() ? token_at(t).span : end_token_.span;
  error_.messages.push_back(ErrorMessage{message, span, span});
  return false;
}

Error Parser::take_error() { return std::move(error_); }

bool Parser::fail_nesting() { return fail_at(cursor_.begin_.index < tree_.tokens.size() ? cursor_.begin_ : TokenIndex(), kNestingTooDeep); }

}  // namespace varn
