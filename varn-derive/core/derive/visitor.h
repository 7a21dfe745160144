// Read-only scans of the input: which generic parameters a field's type
// mentions, and how many underscores keep the generated lifetimes clear of
// the input's own higher-ranked lifetimes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

// Names of type parameters, raw prefix removed: a hash set of the names,
// which point into the input (it outlives the set), asked once for every
// path in every field type.
class IdentSet {
 public:
  void insert(std::string_view name);
  bool contains(std::string_view name) const;

 private:
  // Open addressing over a power-of-two table, at most half full; an empty
  // view is a free slot (no name is empty).
  std::vector<std::string_view> slots_;
  size_t size_ = 0;
};

struct CheckResult {
  size_t underscore_count = 0;
  bool uses_lifetime = false;
  bool uses_type_param = false;
  bool uses_self = false;
};

struct FieldParamUsage {
  bool uses_lifetime = false;
  bool uses_type_param = false;
  // A path begins with `Self` (outside a nested item, whose tokens the
  // walk does not enter): the type itself, lifetime included. Sought under
  // the marker only.
  bool uses_self = false;

  static FieldParamUsage from(const CheckResult& r) {
    return FieldParamUsage{r.uses_lifetime, r.uses_type_param, r.uses_self};
  }
};
static_assert(sizeof(FieldParamUsage) == 3, "one byte per flag");

// Scans one field type for the lifetime `lifetime` (no apostrophe, raw
// prefix removed), for the type parameters in `type_params`, for `Self`
// when `seek_self` is set (the marker's shape alone asks), and for binder
// lifetimes named `'` + underscores + `varn`.
CheckResult check_type_for_parameters(const Ident& lifetime, const IdentSet& type_params,
                                      const Tree& tree, NodeId ty, bool seek_self = false);

// True when a lifetime named `lifetime` (no apostrophe, raw prefix removed)
// stands anywhere under the node.
bool names_lifetime(const Ident& lifetime, const Tree& tree, NodeId n);

// The underscore count of the binders inside one generic parameter.
size_t check_parameter_for_bound_lts(const Tree& tree, NodeId param);

// The underscore count of the binders inside a where clause.
size_t check_where_clause_for_bound_lts(const Tree& tree, NodeId where_clause);

}  // namespace varn
