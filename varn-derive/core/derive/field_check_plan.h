// Which fields the automatic shape's field check tries, and in what order
// (the check itself: emit_field_check.h). Decided from the analysis alone.
#pragma once

#include <cstdint>
#include <vector>

#include "derive/analysis.h"
#include "syntax/syntax_tree.h"

namespace varn {

struct FieldCheckPlan {
  // Indices into the structure's fields, variants in order and fields in
  // order within each: first those whose type does not name `Self`, then
  // those that do. When the type is not covariant, a field naming `Self`
  // is not either, and the field to report is the one that makes it so.
  std::vector<uint32_t> fields;
  size_t naming_self_from = 0;  // where those naming `Self` begin

  bool empty() const { return fields.empty(); }
};

// Left out, since none of them could be what the compiler reports first:
// fields that do not name the lifetime (also those that reach it only
// through `Self`), fields covariant by their form alone, fields holding a
// macro invocation, whose tokens the derive cannot rewrite, and fields
// written with the tokens of an earlier field's type, unless a `#[cfg]`
// stands on either. No field is checked when the bounds name `Self`.
FieldCheckPlan plan_field_check(const Analysis& a, const Tree& input);

}  // namespace varn
