// The generator's analysis of one derive input: everything the three output
// shapes need, computed once, in a fixed order, whatever shape follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "derive/derive_input.h"
#include "derive/ident_set.h"
#include "derive/item_attributes.h"
#include "derive/structure.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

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
  // The variants and their fields, each with what its type names.
  Structure structure;
  Lifetime impl_lt;  // `'` + underscores + `varn`
  Lifetime mut_lt;   // `'_` + underscores + `varn`
  // `transform_mut`'s type parameter: `F` after the fewest underscores that
  // keep it clear of every type and const parameter's name.
  Ident callback_param;
  // A parameter's bounds or a where predicate names `Self`: the
  // implementation's, which no free function of the output has. Sought
  // only when the input has a lifetime parameter.
  bool bounds_name_self = false;
  // From the item's attributes: the marker; the path of the varn crate that
  // `#[varn(crate = ...)]` gave, with the user's spans (empty for `::varn`);
  // a packed struct, to whose fields no reference may be made.
  bool marker = false;
  TokenStream crate_path;
  bool packed = false;
};

// The whole analysis of a struct or enum (the entry refuses unions first),
// from the item's attributes as read; or the error of a field's malformed
// `#[varn(...)]`.
Outcome<Analysis> analyze(const DeriveInput& input, ItemAttributes attributes);

}  // namespace varn
