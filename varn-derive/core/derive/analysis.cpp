#include "derive/analysis.h"

#include <string>

#include "derive/lifetimes.h"
#include "derive/panic.h"

namespace varn {

namespace {

void raise_to(size_t& count, size_t at_least) {
  if (count < at_least) count = at_least;
}

bool is_type_or_const(const Tree& tree, NodeId param) {
  NodeKind k = tree.kind(param);
  return k == NodeKind::TypeParam || k == NodeKind::ConstParam;
}

// `F`, `_F`, `__F`, …: the first that no parameter name (raw prefix
// removed) is.
Ident callback_param(const std::vector<Ident>& param_names) {
  // taken[n] is set: a parameter is named n underscores and `F`. Past the
  // count of names no n can be taken, and without such names nothing is
  // allocated. (A string of flags: it is compiled already, where a
  // vector of bools would be compiled for this alone.)
  std::string taken;
  for (const Ident& name : param_names) {
    const std::string& text = name.unraw();
    if (text.empty() || text.back() != 'F') continue;
    const size_t underscores = text.size() - 1;
    if (underscores > param_names.size() || text.find_first_not_of('_') != underscores) continue;
    if (taken.empty()) taken.resize(param_names.size() + 1);
    taken[underscores] = 1;
  }
  size_t underscores = 0;
  while (underscores < taken.size() && taken[underscores] != 0) ++underscores;
  return Ident{std::string(underscores, '_') + "F", false, Span::call_site()};
}

}  // namespace

Analysis analyze(const DeriveInput& input, bool marker) {
  const Tree& tree = input.tree();
  Analysis a;
  a.type_name = input.name();
  const std::vector<NodeId> params = input.generic_params();

  for (NodeId param : params) {
    if (!is_type_or_const(tree, param)) continue;
    a.type_params.push_back(param);
    a.type_param_names.push_back(param_name(tree, param));
  }

  std::optional<NodeId> where_clause = input.where_clause();
  if (where_clause) a.where_predicates = type_predicates(tree, *where_clause);

  for (NodeId param : params)
    if (tree.kind(param) == NodeKind::TypeParam) a.static_bound_params.push_back(param_name(tree, param));

  std::vector<NodeId> lifetimes = input.lifetime_params();
  if (lifetimes.empty()) {
    a.lt_param_name = ignored_lifetime_ident();
  } else {
    a.lt_param_name = param_name(tree, lifetimes.front());
    a.lt_param_name.raw = false;
    a.lt_param = tree.child_of_kind(lifetimes.front(), NodeKind::Lifetime);
  }

  for (NodeId param : params)
    if (tree.kind(param) == NodeKind::TypeParam) a.type_param_set.insert(param_name_token(tree, param).text);

  for (NodeId param : params)
    raise_to(a.underscore_count, check_parameter_for_bound_lts(tree, param));
  if (where_clause)
    raise_to(a.underscore_count, check_where_clause_for_bound_lts(tree, *where_clause));

  if (const char* error = build_structure(input, a.structure))
    panic(std::string("failed to create the structure view of the type: ") + error);

  size_t bindings = 0;
  for (const VariantView& v : a.structure.variants) bindings += v.bindings.size();
  a.field_usages.reserve(bindings);
  for (const VariantView& v : a.structure.variants) {
    for (const Binding& b : v.bindings) {
      CheckResult r = check_type_for_parameters(a.lt_param_name, a.type_param_set, tree, b.type, marker);
      raise_to(a.underscore_count, r.underscore_count);
      a.field_usages.push_back(FieldParamUsage::from(r));
    }
  }

  std::string underscores(a.underscore_count, '_');
  a.impl_lt = custom_lt("'" + underscores + "varn");
  a.mut_lt = custom_lt("'_" + underscores + "varn");
  a.callback_param = callback_param(a.type_param_names);
  return a;
}

}  // namespace varn
