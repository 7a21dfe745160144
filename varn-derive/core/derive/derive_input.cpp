/*
 * Answers each question about the item by looking up children of the tree's root node anew,
 * caching nothing. What comes back is mostly node ids, which mean something only together with the
 * same tree, so that tree must outlive the DeriveInput and its results.
 */
#include "derive/derive_input.h"

#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_param_kind(NodeKind k) {
  return k == NodeKind::LifetimeParam || k == NodeKind::TypeParam || k == NodeKind::ConstParam;
}

}  // namespace

DataKind DeriveInput::data_kind() const {
  // Any keyword but `enum` and `union` counts as a struct.
  const Token& keyword = tree_.token(ItemView(tree_, root_).keyword());
  if (keyword.is_ident("enum")) return DataKind::Enum;
  if (keyword.is_ident("union")) return DataKind::Union;
  return DataKind::Struct;
}

Ident DeriveInput::name() const { return Ident::from_token(tree_.token(ItemView(tree_, root_).name())); }

std::vector<NodeId> DeriveInput::generic_params() const {
  std::vector<NodeId> out;
  auto g = generics();
  if (!g) return out;
  // One pass over all three kinds keeps the written order: `<'a, T, const N: usize>` gives `'a`,
  // `T`, `N`. Commas and brackets are skipped.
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

// The reference points into the tree; duplicate_bounds.cpp holds on to its text.
const Token& param_name_token(const Tree& tree, NodeId param) {
  return tree.token(GenericParamView(tree, param).name());
}

Ident param_name(const Tree& tree, NodeId param) { return Ident::from_token(param_name_token(tree, param)); }

std::vector<NodeId> type_predicates(const Tree& tree, NodeId where_clause) {
  return tree.children_of_kind(where_clause, NodeKind::TypePredicate);
}

}  // namespace varn
