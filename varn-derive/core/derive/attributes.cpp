#include "derive/attributes.h"

#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_cfg_attribute(const Tree& tree, NodeId attribute) { return AttributeView(tree, attribute).is_named("cfg"); }

}  // namespace

bool is_helper_attribute(const Tree& tree, NodeId attribute) { return AttributeView(tree, attribute).is_named("varn"); }

bool is_repr_packed(const Tree& tree, NodeId attribute) {
  const AttributeView view(tree, attribute);
  if (!view.is_named("repr")) return false;
  const std::optional<TokenRange> args = view.list_args();
  if (!args) return false;
  // `packed` or `packed(N)` among the list's items.
  for (TokenIndex at = args->begin; at < args->end; ++at) {
    const Token& t = tree.token(at);
    if (t.is_ident("packed")) return true;
    if (t.kind == TokenKind::Open) at = t.partner;
  }
  return false;
}

bool has_cfg_attribute(const Tree& tree, NodeId n) {
  for (const Element* e = tree.begin(n); e != tree.end(n) && e->is_node(); ++e) {
    if (tree.kind(e->as_node()) != NodeKind::Attribute) break;
    if (is_cfg_attribute(tree, e->as_node())) return true;
  }
  return false;
}

void append_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (const Element* e = tree.begin(n); e != tree.end(n) && e->is_node(); ++e) {
    const NodeId attribute = e->as_node();
    if (tree.kind(attribute) != NodeKind::Attribute) break;
    if (is_cfg_attribute(tree, attribute))
      out.copy(tree, tree.first_token(attribute), tree.last_token(attribute) + 1);
  }
}

size_t cfg_attribute_tokens(const Tree& tree, NodeId n) {
  size_t count = 0;
  for (const Element* e = tree.begin(n); e != tree.end(n) && e->is_node(); ++e) {
    const NodeId attribute = e->as_node();
    if (tree.kind(attribute) != NodeKind::Attribute) break;
    if (is_cfg_attribute(tree, attribute)) count += tree.last_token(attribute) - tree.first_token(attribute) + 1;
  }
  return count;
}

}  // namespace varn
