#include "derive/analysis.h"

#include <string>

#include "derive/attributes.h"
#include "derive/lifetimes.h"
#include "derive/type_scan.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

void raise_to(size_t& count, size_t at_least) {
  if (count < at_least) count = at_least;
}

// `F`, `_F`, `__F`, …: the first that no parameter name (raw prefix
// removed) is.
Ident callback_param(const std::vector<GenericParam>& params) {
  // taken[n] is set: a parameter is named n underscores and `F`. Past the
  // count of names no n can be taken, and without such names nothing is
  // allocated. (A string of flags: it is compiled already, where a
  // vector of bools would be compiled for this alone.)
  std::string taken;
  for (const GenericParam& param : params) {
    const std::string& text = param.name.unraw();
    if (text.empty() || text.back() != 'F') continue;
    const size_t underscores = text.size() - 1;
    if (underscores > params.size() || text.find_first_not_of('_') != underscores) continue;
    if (taken.empty()) taken.resize(params.size() + 1);
    taken[underscores] = 1;
  }
  size_t underscores = 0;
  while (underscores < taken.size() && taken[underscores] != 0) ++underscores;
  return Ident{std::string(underscores, '_') + "F", false, Span::call_site()};
}

std::vector<NodeId> naming_lifetime(const Tree& tree, const Ident& lifetime, const std::vector<NodeId>& nodes) {
  std::vector<NodeId> naming;
  for (NodeId n : nodes)
    if (names_lifetime(lifetime, tree, n)) naming.push_back(n);
  return naming;
}

// The bounds, and the where predicates' parts, that name the lifetime
// parameter; a node that names none is not looked into.
void find_bounds_naming_lifetime(const Tree& tree, Analysis& a) {
  for (GenericParam& param : a.params)
    if (param.kind == GenericParam::Kind::Type && names_lifetime(a.lt_param_name, tree, param.node))
      param.bounds_naming_lifetime = naming_lifetime(tree, a.lt_param_name, GenericParamView(tree, param.node).bounds());
  for (WherePredicate& predicate : a.where_predicates) {
    predicate.names_lifetime = names_lifetime(a.lt_param_name, tree, predicate.node);
    if (!predicate.names_lifetime) continue;
    const PredicateView view(tree, predicate.node);
    predicate.bounded_names_lifetime = names_lifetime(a.lt_param_name, tree, view.bounded());
    predicate.bounds_naming_lifetime = naming_lifetime(tree, a.lt_param_name, view.bounds());
  }
}

bool bounds_name_self(const Tree& tree, const Analysis& a) {
  for (const GenericParam& param : a.params)
    if (names_self(tree, param.node)) return true;
  for (const WherePredicate& predicate : a.where_predicates)
    if (names_self(tree, predicate.node)) return true;
  return false;
}

// A field that `#[varn(covariant)]` marks but whose type holds a `Cow` of
// the lifetime: the compiler can never prove it covariant, and the marker's
// own check of its implementation is what it needs. The error stands at the
// attribute.
Error covariant_that_cannot_be(const Tree& tree, const Analysis& a) {
  for (const Field& f : a.structure.fields) {
    if (!f.covariant_attribute || !holds_cow_of_lifetime(a.lt_param_name, tree, f.type)) continue;
    for (const Element* e = tree.begin(f.node); e != tree.end(f.node) && e->is_node(); ++e)
      if (tree.kind(e->as_node()) == NodeKind::Attribute && is_helper_attribute(tree, e->as_node()))
        return Error::between(
            tree.token(tree.first_token(e->as_node())).span, tree.token(tree.last_token(e->as_node())).span,
            "`#[varn(covariant)]` cannot prove this field: rustc takes a `Cow` whose borrowed type holds the lifetime "
            "to be invariant in it. Remove the attribute from the field, and the marker checks the field through "
            "its `Varnable` implementation");
  }
  return {};
}

}  // namespace

Outcome<Analysis> analyze(const DeriveInput& input, ItemAttributes attributes) {
  const Tree& tree = input.tree();
  Outcome<Analysis> out;
  Analysis& a = out.value;
  a.type_name = input.name();
  const std::vector<NodeId> params = input.generic_params();

  for (NodeId param : params) {
    const NodeKind kind = tree.kind(param);
    if (kind == NodeKind::TypeParam || kind == NodeKind::ConstParam)
      a.params.push_back(GenericParam{param, param_name(tree, param),
                                      kind == NodeKind::TypeParam ? GenericParam::Kind::Type : GenericParam::Kind::Const, {}});
  }

  std::optional<NodeId> where_clause = input.where_clause();
  if (where_clause)
    for (NodeId predicate : type_predicates(tree, *where_clause))
      a.where_predicates.push_back(WherePredicate{predicate, false, false, {}});

  std::vector<NodeId> lifetimes = input.lifetime_params();
  if (lifetimes.empty()) {
    a.lt_param_name = ignored_lifetime_ident();
  } else {
    a.lt_param_name = param_name(tree, lifetimes.front());
    a.lt_param_name.raw = false;
    a.lt_param = tree.child_of_kind(lifetimes.front(), NodeKind::Lifetime);
  }

  if (a.lt_param) find_bounds_naming_lifetime(tree, a);

  for (NodeId param : params)
    if (tree.kind(param) == NodeKind::TypeParam) a.type_param_set.insert(param_name_token(tree, param).text);

  for (NodeId param : params) raise_to(a.underscore_count, binder_underscore_count(tree, param));
  if (where_clause) raise_to(a.underscore_count, binder_underscore_count(tree, *where_clause));

  Outcome<Structure> structure =
      build_structure(input, FieldScanTarget{a.lt_param_name, a.type_param_set, a.lt_param.has_value()}, a.underscore_count);
  a.structure = std::move(structure.value);
  if (!structure.ok()) {
    out.error = std::move(structure.error);
    return out;
  }

  std::string underscores(a.underscore_count, '_');
  a.impl_lt = custom_lt("'" + underscores + "varn");
  a.mut_lt = custom_lt("'_" + underscores + "varn");
  a.callback_param = callback_param(a.params);
  if (a.lt_param) a.bounds_name_self = bounds_name_self(tree, a);
  a.marker = attributes.marker;
  a.crate_path = std::move(attributes.crate_path);
  a.packed = attributes.packed && input.data_kind() == DataKind::Struct;
  if (a.marker && a.lt_param) out.error = covariant_that_cannot_be(tree, a);
  return out;
}

}  // namespace varn
