// Read-only scans of the input: which generic parameters a field's type
// mentions, and how many underscores keep the generated lifetimes clear of
// the input's own higher-ranked lifetimes.
#pragma once

#include <cstddef>

#include "derive/ident_set.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

// What a field's type names.
struct FieldUsage {
  bool uses_lifetime = false;
  bool uses_type_param = false;
  // A path begins with `Self` (outside a nested item, whose tokens the
  // walk does not enter): the type itself, lifetime included. Sought under
  // the marker only.
  bool uses_self = false;
};
static_assert(sizeof(FieldUsage) == 3, "one byte per flag");

// What one field type names: the lifetime `lifetime` (no apostrophe, raw
// prefix removed), the type parameters in `type_params`, `Self` when
// `seek_self` is set (the marker's shape alone asks). `underscore_count`
// is raised to keep clear of the binder lifetimes it holds (see
// binder_underscore_count).
FieldUsage field_usage(const Ident& lifetime, const IdentSet& type_params, const Tree& tree, NodeId ty,
                       bool seek_self, size_t& underscore_count);

// True when a lifetime named `lifetime` (no apostrophe, raw prefix removed)
// stands anywhere under the node.
bool names_lifetime(const Ident& lifetime, const Tree& tree, NodeId n);

// How many underscores the generated lifetimes (`'` + underscores + `varn`)
// need to differ from every binder lifetime under the node (a generic
// parameter, a where clause).
size_t binder_underscore_count(const Tree& tree, NodeId n);

}  // namespace varn
