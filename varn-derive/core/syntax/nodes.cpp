/*
 * Answers the typed views' questions about a parsed node (its name, bounds, type, default or
 * arguments) by scanning that node's direct children in source order. Tokens nested inside a child
 * node are not met by these scans, which is what lets a plain search for `:` or `=` work. The
 * punctuation search yields a position, and the node collector turns the stretch after it into a
 * list. Results are indexes and ids into the tree the view points to, so the tree must outlive the
 * view.
 */
#include "syntax/nodes.h"

namespace varn {

const Element* NodeView::punct(char c) const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token() && tree_->token(e->as_token()).is_punct(c)) return e;
  return nullptr;
}

// A null `from` gives an empty list, so callers can pass the result of punct() unchecked. `to` is
// excluded and must lie after `from`, since the loop stops only on reaching it.
std::vector<NodeId> NodeView::nodes_after(const Element* from, const Element* to) const {
  std::vector<NodeId> out;
  if (from == nullptr) return out;
  for (const Element* e = from + 1; e != to; ++e)
    if (e->is_node()) out.push_back(e->as_node());
  return out;
}

TokenIndex LifetimeView::name() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token() && tree_->token(e->as_token()).kind == TokenKind::Ident) return e->as_token();
  return tree_->last_token(node_);  // unreachable for a parsed lifetime
}

const Token& lifetime_name(const Tree& tree, NodeId lifetime) { return tree.token(LifetimeView(tree, lifetime).name()); }

TokenIndex GenericParamView::name() const {
  // A lifetime parameter's identifier sits one level down, in its Lifetime child, where the scan
  // below would not find it.
  if (kind() == NodeKind::LifetimeParam) return LifetimeView(*tree_, *child(NodeKind::Lifetime)).name();
  // A const parameter's first identifier is `const`.
  bool skip_const = kind() == NodeKind::ConstParam;
  // For `const N: usize`, `const` only clears the flag and `N` is returned.
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e) {
    if (!e->is_token() || tree_->token(e->as_token()).kind != TokenKind::Ident) continue;
    if (!skip_const) return e->as_token();
    skip_const = false;
  }
  return tree_->first_token(node_);  // unreachable for a parsed parameter
}

std::optional<TokenIndex> GenericParamView::colon() const {
  const Element* colon = punct(':');
  if (colon == nullptr) return std::nullopt;
  return colon->as_token();
}

std::vector<NodeId> GenericParamView::bounds() const {
  // The node after a const parameter's colon is its type, not a bound.
  if (kind() == NodeKind::ConstParam) return {};
  // Stopping at `=` keeps the default out: `T: A + B = C` gives A and B.
  const Element* equals = punct('=');
  return nodes_after(punct(':'), equals != nullptr ? equals : tree_->end(node_));
}

std::optional<TokenIndex> GenericParamView::equals() const {
  const Element* equals = punct('=');
  if (equals == nullptr) return std::nullopt;
  return equals->as_token();
}

std::optional<NodeId> GenericParamView::default_value() const {
  std::vector<NodeId> after = nodes_after(punct('='), tree_->end(node_));
  if (after.empty()) return std::nullopt;
  return after.front();
}

NodeId PredicateView::bounded() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_node() && tree_->kind(e->as_node()) != NodeKind::BoundLifetimes) return e->as_node();
  return node_;  // unreachable for a parsed predicate
}

std::vector<NodeId> PredicateView::bounds() const { return nodes_after(punct(':'), tree_->end(node_)); }

std::optional<TokenIndex> FieldView::name() const {
  // The only identifier before the type but `unsafe`, and followed by `:`.
  const Element* const end = tree_->end(node_);
  // An unnamed field reaches its type node first and so has no name; in `pub x: u8` the visibility
  // is skipped and `x` is returned.
  for (const Element* e = tree_->begin(node_); e != end; ++e) {
    if (e->is_node()) {
      const NodeKind k = tree_->kind(e->as_node());
      if (k == NodeKind::Attribute || k == NodeKind::Visibility) continue;
      return std::nullopt;
    }
    const Token& t = tree_->token(e->as_token());
    if (t.kind != TokenKind::Ident || t.is_ident("unsafe")) continue;
    const Element* next = e + 1;
    if (next != end && next->is_token() && tree_->token(next->as_token()).is_punct(':'))
      return e->as_token();
  }
  return std::nullopt;
}

NodeId FieldView::type() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_node() && is_type_kind(tree_->kind(e->as_node()))) return e->as_node();
  return node_;  // unreachable for a parsed field
}

std::optional<TokenRange> AttributeView::list_args() const {
  std::optional<NodeId> list = child(NodeKind::AttrList);
  if (!list) return std::nullopt;
  // The end is exclusive, so it is the closing delimiter itself: with `(a, b)` at tokens 10 to 14
  // the range is [11, 14). Empty delimiters give an empty range, not nullopt.
  return TokenRange{tree_->first_token(*list) + 1, tree_->last_token(*list)};
}

std::optional<TokenIndex> PathView::single_name() const {
  // One child is one segment, without a leading `::`.
  if (tree_->child_count(node_) != 1) return std::nullopt;
  const NodeId segment = tree_->begin(node_)->as_node();
  // `Vec<T>` stops here, because its segment also holds the argument node.
  if (tree_->child_count(segment) != 1) return std::nullopt;  // arguments
  return tree_->begin(segment)->as_token();
}

std::optional<NodeId> TypePathView::qself() const {
  const Element first = *tree_->begin(node_);
  if (first.is_token() || tree_->kind(first.as_node()) != NodeKind::QSelf) return std::nullopt;
  return first.as_node();
}

std::optional<TokenIndex> TypePathView::single_name() const {
  // One child is the path, without a qualified self.
  if (tree_->child_count(node_) != 1) return std::nullopt;
  return PathView(*tree_, tree_->begin(node_)->as_node()).single_name();
}

}  // namespace varn
