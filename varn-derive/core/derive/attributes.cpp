#include "derive/attributes.h"

#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_cfg_attribute(const Tree& tree, NodeId attribute) { return AttributeView(tree, attribute).is_named("cfg"); }

enum class Level : uint8_t { None, Allow, Stricter, Expect };

Level lint_level(const Tree& tree, NodeId attribute) {
  const AttributeView view(tree, attribute);
  if (!view.list_args()) return Level::None;  // `#[allow]` alone sets nothing
  if (view.is_named("allow")) return Level::Allow;
  if (view.is_named("expect")) return Level::Expect;
  if (view.is_named("warn") || view.is_named("deny") || view.is_named("forbid")) return Level::Stricter;
  return Level::None;
}

// Past the node's leading Attribute children.
const Element* attributes_end(const Tree& tree, NodeId n) {
  const Element* e = tree.begin(n);
  while (e != tree.end(n) && e->is_node() && tree.kind(e->as_node()) == NodeKind::Attribute) ++e;
  return e;
}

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
  for (const Element *e = tree.begin(n), *end = attributes_end(tree, n); e != end; ++e)
    if (is_cfg_attribute(tree, e->as_node())) return true;
  return false;
}

void append_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (const Element *e = tree.begin(n), *end = attributes_end(tree, n); e != end; ++e)
    if (is_cfg_attribute(tree, e->as_node()))
      out.copy(tree, tree.first_token(e->as_node()), tree.last_token(e->as_node()) + 1);
}

size_t cfg_attribute_tokens(const Tree& tree, NodeId n) {
  size_t count = 0;
  for (const Element *e = tree.begin(n), *end = attributes_end(tree, n); e != end; ++e)
    if (is_cfg_attribute(tree, e->as_node()))
      count += tree.last_token(e->as_node()) - tree.first_token(e->as_node()) + 1;
  return count;
}

void append_lint_attributes(const Tree& tree, NodeId n, LintLevels levels, TokenBuilder& out) {
  for (const Element *e = tree.begin(n), *end = attributes_end(tree, n); e != end; ++e) {
    const NodeId attribute = e->as_node();
    const Level level = lint_level(tree, attribute);
    if (level == Level::None || (level == Level::Stricter && levels == LintLevels::Allowed)) continue;
    const TokenIndex first = tree.first_token(attribute), last = tree.last_token(attribute);
    if (level != Level::Expect) {
      out.copy(tree, first, last + 1);
      continue;
    }
    // `#[expect(…)]` as `#[allow(…)]`: the path's one token made anew, at
    // its place.
    const TokenIndex name = *PathView(tree, AttributeView(tree, attribute).path()).single_name();
    out.copy(tree, first, name);
    out.ident("allow", tree.token(name).span);
    out.copy(tree, name + 1, last + 1);
  }
}

size_t lint_attribute_tokens(const Tree& tree, NodeId n) {
  size_t count = 0;
  for (const Element *e = tree.begin(n), *end = attributes_end(tree, n); e != end; ++e)
    if (lint_level(tree, e->as_node()) != Level::None)
      count += tree.last_token(e->as_node()) - tree.first_token(e->as_node()) + 1;
  return count;
}

}  // namespace varn
