#include "derive/derive_input.h"

namespace varn {

namespace {

bool is_param_kind(NodeKind k) {
  return k == NodeKind::LifetimeParam || k == NodeKind::TypeParam || k == NodeKind::ConstParam;
}

}  // namespace

DataKind DeriveInput::data_kind() const {
  for (const Element* e = tree_.begin(root_); e != tree_.end(root_); ++e) {
    if (!e->is_token()) continue;
    const Token& t = tree_.token(e->as_token());
    if (t.is_ident("enum")) return DataKind::Enum;
    if (t.is_ident("union")) return DataKind::Union;
    return DataKind::Struct;
  }
  return DataKind::Struct;
}

Ident DeriveInput::name() const {
  // The keyword is the first token of the node itself; the name follows it.
  bool keyword_seen = false;
  for (const Element* e = tree_.begin(root_); e != tree_.end(root_); ++e) {
    if (!e->is_token()) continue;
    if (keyword_seen) return Ident::from_token(tree_.token(e->as_token()));
    keyword_seen = true;
  }
  return Ident{};
}

std::vector<NodeId> DeriveInput::generic_params() const {
  std::vector<NodeId> out;
  auto g = generics();
  if (!g) return out;
  for (const Element* e = tree_.begin(*g); e != tree_.end(*g); ++e)
    if (e->is_node() && is_param_kind(tree_.kind(e->as_node()))) out.push_back(e->as_node());
  return out;
}

std::vector<NodeId> DeriveInput::lifetime_params() const {
  std::vector<NodeId> out;
  if (auto g = generics()) out = tree_.children_of_kind(*g, NodeKind::LifetimeParam);
  return out;
}

std::optional<NodeId> DeriveInput::fields() const {
  if (auto named = tree_.child_of_kind(root_, NodeKind::FieldsNamed)) return named;
  return tree_.child_of_kind(root_, NodeKind::FieldsUnnamed);
}

std::vector<NodeId> DeriveInput::variants() const {
  auto list = tree_.child_of_kind(root_, NodeKind::Variants);
  if (!list) return {};
  return tree_.children_of_kind(*list, NodeKind::Variant);
}

const Token& param_name_token(const Tree& tree, NodeId param) {
  if (tree.kind(param) == NodeKind::LifetimeParam)
    return lifetime_name(tree, *tree.child_of_kind(param, NodeKind::Lifetime));
  // A const parameter's first identifier token is `const`.
  bool skip_const = tree.kind(param) == NodeKind::ConstParam;
  for (const Element* e = tree.begin(param); e != tree.end(param); ++e) {
    if (!e->is_token()) continue;
    const Token& t = tree.token(e->as_token());
    if (t.kind != TokenKind::Ident) continue;
    if (skip_const) {
      skip_const = false;
      continue;
    }
    return t;
  }
  return tree.token(tree.first_token(param));  // unreachable for a parsed parameter
}

Ident param_name(const Tree& tree, NodeId param) { return Ident::from_token(param_name_token(tree, param)); }

std::vector<NodeId> type_predicates(const Tree& tree, NodeId where_clause) {
  return tree.children_of_kind(where_clause, NodeKind::TypePredicate);
}

NodeId field_type(const Tree& tree, NodeId field) {
  for (const Element* e = tree.begin(field); e != tree.end(field); ++e)
    if (e->is_node() && is_type_kind(tree.kind(e->as_node()))) return e->as_node();
  return field;  // unreachable for a parsed field
}

Ident field_name(const Tree& tree, NodeId field) {
  // A named field is the only kind with `name :` before its type.
  for (const Element* e = tree.begin(field); e != tree.end(field); ++e) {
    if (e->is_node()) {
      NodeKind k = tree.kind(e->as_node());
      if (k == NodeKind::Attribute || k == NodeKind::Visibility) continue;
      return Ident{};
    }
    const Token& t = tree.token(e->as_token());
    if (t.kind == TokenKind::Ident && !t.is_ident("unsafe")) {
      const Element* next = e + 1;
      if (next != tree.end(field) && next->is_token() && tree.token(next->as_token()).is_punct(':'))
        return Ident::from_token(t);
    }
  }
  return Ident{};
}

bool is_marker_attribute(const Tree& tree, NodeId attribute) {
  // `#` `[` Path args `]`, where the path is the one plain segment `varn`.
  auto path = tree.child_of_kind(attribute, NodeKind::Path);
  if (!path || tree.child_count(*path) != 1) return false;
  NodeId segment = tree.child(*path, 0).as_node();
  if (tree.child_count(segment) != 1 || !tree.token(tree.child(segment, 0).as_token()).is_ident("varn"))
    return false;
  // List form with any delimiter, holding exactly one identifier.
  auto list = tree.child_of_kind(attribute, NodeKind::AttrList);
  if (!list || tree.child_count(*list) != 3) return false;
  const Token& arg = tree.token(tree.child(*list, 1).as_token());
  return arg.is_ident("prove_covariance_manually");
}

}  // namespace varn
