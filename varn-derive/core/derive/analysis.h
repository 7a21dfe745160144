// The generator's analysis of one derive input: everything the three output
// shapes need, computed once, in a fixed order, whatever shape follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "derive/derive_input.h"
#include "syntax/ident.h"
#include "derive/structure.h"
#include "syntax/syntax_tree.h"
#include "derive/ident_set.h"
#include "derive/param_scan.h"

namespace varn {

// A type or const parameter of the input.
struct GenericParam {
  enum class Kind : uint8_t { Type, Const };
  NodeId node;
  Ident name;  // as written
  Kind kind;
  // The bounds that name the lifetime parameter, in order: the ones the
  // implementation rewrites.
  std::vector<NodeId> bounds_naming_lifetime;
};

// A type predicate of the input's where clause, and where it names the
// lifetime parameter (nowhere when the input has none).
struct WherePredicate {
  NodeId node;
  bool names_lifetime = false;
  bool bounded_names_lifetime = false;  // the type left of `:`
  std::vector<NodeId> bounds_naming_lifetime;  // in order
};

struct Analysis {
  Ident type_name;
  // Every type and const parameter, in input order, to be rendered without
  // its default (const parameters are kept so that const-generic types
  // work); the type parameters each get `T: 'static`.
  std::vector<GenericParam> params;
  // The type predicates of the input's where clause, as written.
  std::vector<WherePredicate> where_predicates;
  // The first lifetime parameter's name, raw prefix removed, or the
  // placeholder when there is none.
  Ident lt_param_name;
  // The first lifetime parameter's Lifetime node, when there is one: bounds
  // that name it get it copied into their binders.
  std::optional<NodeId> lt_param;
  // The type parameters' names, raw prefix removed.
  IdentSet type_param_set;
  size_t underscore_count = 0;
  // Every binding with what its field's type names.
  Structure structure;
  Lifetime impl_lt;  // `'` + underscores + `varn`
  Lifetime mut_lt;   // `'_` + underscores + `varn`
  // `transform_mut`'s type parameter: `F` after the fewest underscores that
  // keep it clear of every type and const parameter's name.
  Ident callback_param;
  // The path of the varn crate that `#[varn(crate = ...)]` gave, with the
  // user's spans; empty for `::varn`.
  TokenStream crate_path;
  // Under `#[repr(packed)]`: no reference to a field may be made.
  bool packed = false;
};

// Runs the whole analysis; a union ends the invocation with a panic.
// `marker`: the type carries the marker, whose shape asks which fields
// name `Self`.
Analysis analyze(const DeriveInput& input, bool marker);

}  // namespace varn
