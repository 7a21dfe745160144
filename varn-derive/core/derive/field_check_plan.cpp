#include "derive/field_check_plan.h"

namespace varn {

namespace {

// True when the two types are written with the same tokens: of two fields
// of one type, only the first needs the check.
bool same_type_tokens(const Tree& tree, NodeId a, NodeId b) {
  const TokenIndex a_first = tree.first_token(a), b_first = tree.first_token(b);
  const uint32_t count = tree.last_token(a) - a_first;
  if (tree.last_token(b) - b_first != count) return false;
  for (uint32_t i = 0; i <= count; ++i) {
    const Token& x = tree.token(a_first + i);
    const Token& y = tree.token(b_first + i);
    if (x.kind != y.kind || x.delimiter != y.delimiter || x.text != y.text) return false;
  }
  return true;
}

}  // namespace

FieldCheckPlan plan_field_check(const Analysis& a, const Tree& input) {
  const Structure& s = a.structure;
  FieldCheckPlan plan;
  plan.steps_.assign(s.fields.size(), FieldCheckPlan::kSkip);
  if (a.bounds_name_self) return plan;
  std::vector<NodeId> checked_types;  // of the fields checked so far that have no `#[cfg]`
  for (size_t i = 0; i < s.fields.size(); ++i) {
    const Field& f = s.fields[i];
    // A macro's tokens may name the lifetime, in whatever form.
    if (!f.names.macro && (!f.names.lifetime || f.covariant_by_form)) continue;
    if (!s.variants[f.variant].has_cfg && !f.has_cfg) {
      bool repeated = false;
      for (NodeId earlier : checked_types) repeated = repeated || same_type_tokens(input, earlier, f.type);
      if (repeated) continue;
      checked_types.push_back(f.type);
    }
    plan.steps_[i] = f.names.self_type ? FieldCheckPlan::kCheckNamingSelf : FieldCheckPlan::kCheck;
  }
  return plan;
}

}  // namespace varn
