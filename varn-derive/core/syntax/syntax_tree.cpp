/*
 * Read-only queries over a finished tree, and tests on node kinds. The child lookups scan one
 * node's run of elements and look no deeper, while the first and last token searches follow one
 * edge of the subtree down to a token. The kind names and the expression table are both generated
 * from syntax_kinds.def, so they follow its list, whereas the type kinds are listed by hand.
 */
#include "syntax/syntax_tree.h"

#include "syntax/nodes.h"

namespace varn {

const char* node_kind_name(NodeKind kind) {
  switch (kind) {
#define VARN_NODE(Name) \
  case NodeKind::Name:  \
    return #Name;
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
  }
  return "?";
}

std::optional<NodeId> Tree::child_of_kind(NodeId n, NodeKind k) const {
  for (const Element* e = begin(n); e != end(n); ++e)
    if (e->is_node() && kind(e->as_node()) == k) return e->as_node();
  return std::nullopt;
}

std::vector<NodeId> Tree::child_nodes(NodeId n) const {
  // Counting first lets the vector allocate once, at its exact size.
  size_t count = 0;
  for (const Element* e = begin(n); e != end(n); ++e) count += e->is_node();
  std::vector<NodeId> out;
  out.reserve(count);
  for (const Element* e = begin(n); e != end(n); ++e)
    if (e->is_node()) out.push_back(e->as_node());
  return out;
}

std::vector<NodeId> Tree::children_of_kind(NodeId n, NodeKind k) const {
  size_t count = 0;
  // The is_node test must come first: a token's index would otherwise be used to look up a node.
  for (const Element* e = begin(n); e != end(n); ++e) count += e->is_node() && kind(e->as_node()) == k;
  std::vector<NodeId> out;
  out.reserve(count);
  for (const Element* e = begin(n); e != end(n); ++e)
    if (e->is_node() && kind(e->as_node()) == k) out.push_back(e->as_node());
  return out;
}

TokenIndex Tree::first_token(NodeId n) const {
  // Descends through first children; depth is bounded by the parser.
  for (;;) {
    // Relies on the node having at least one element, as there is no check for an empty run.
    Element e = *begin(n);
    if (e.is_token()) return e.as_token();
    n = e.as_node();
  }
}

TokenIndex Tree::last_token(NodeId n) const {
  for (;;) {
    Element e = *(end(n) - 1);
    if (e.is_token()) return e.as_token();
    n = e.as_node();
  }
}

TokenIndex LifetimeView::name() const {
  // The apostrophe is a Punct token, so for `'a` the scan passes it and returns `a`.
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token() && tree_->token(e->as_token()).kind == TokenKind::Ident) return e->as_token();
  return tree_->last_token(node_);  // unreachable for a parsed lifetime
}

const Token& lifetime_name(const Tree& tree, NodeId lifetime) { return tree.token(LifetimeView(tree, lifetime).name()); }

// A new type kind must be added here by hand, or it falls to the default and counts as no type.
bool is_type_kind(NodeKind k) {
  switch (k) {
    case NodeKind::TypeArray:
    case NodeKind::TypeBareFn:
    case NodeKind::TypeGroup:
    case NodeKind::TypeImplTrait:
    case NodeKind::TypeInfer:
    case NodeKind::TypeMacro:
    case NodeKind::TypeNever:
    case NodeKind::TypeParen:
    case NodeKind::TypePath:
    case NodeKind::TypePtr:
    case NodeKind::TypeReference:
    case NodeKind::TypeSlice:
    case NodeKind::TypeTraitObject:
    case NodeKind::TypeTuple:
      return true;
    default:
      return false;
  }
}

namespace {

// The expression kinds are those named `Expr…` (syntax_kinds_expr.def):
// told apart once, when this table is compiled.
constexpr bool names_expression(const char* name) {
  // The && chain stops at the first mismatch, so a name shorter than four letters is never read
  // past its terminator.
  return name[0] == 'E' && name[1] == 'x' && name[2] == 'p' && name[3] == 'r';
}

// Expanded from the same list as NodeKind, in the same order, so entry i describes the kind with
// value i.
constexpr bool kIsExpression[] = {
#define VARN_NODE(Name) names_expression(#Name),
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
};

}  // namespace

bool is_expr_kind(NodeKind k) { return kIsExpression[static_cast<size_t>(k)]; }

}  // namespace varn
