// Read-only scans of the input's types: what a type names (the lifetime
// parameter, a type parameter, `Self`, a macro), whether it is covariant in
// the lifetime by its form alone, and how many underscores keep the
// generated lifetimes clear of the input's own higher-ranked lifetimes.
#pragma once

#include <cstddef>

#include "derive/ident_set.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

// What a type names. A macro invocation's tokens are not looked into, but
// for `Self`.
struct TypeNames {
  // A lifetime named as the lifetime parameter (raw prefix removed),
  // labels of expressions inside the type included.
  bool lifetime = false;
  // A type parameter, written as a path of one plain segment.
  bool type_param = false;
  // `Self`: a path segment (`Self`, `Self::X`, `<Self as Tr>::X`), or a
  // token of a macro invocation, which may expand to one.
  bool self_type = false;
  // A macro invocation, which the derive can neither look into nor
  // rewrite.
  bool macro = false;
  // An associated type: a path with a qualified self (`<T as Tr>::X`) or
  // one that starts with a type parameter (`T::X`).
  bool projection = false;
};

struct TypeScan {
  TypeNames names;
  // The lifetime stands only as the lifetime of references and in what
  // shared references, `*const` pointers, slices, arrays (their element,
  // not their length) and tuples hold: the type is covariant in it whatever
  // its paths stand for. A path, `fn` pointer, trait object or macro that
  // names the lifetime, or a `&mut` or `*mut` over it, has its definition's
  // variance, which only the compiler knows. `Self` counts as naming
  // nothing here.
  bool covariant_by_form = true;
  // The underscores the generated lifetimes need to keep clear of the
  // binder lifetimes in the type (see binder_underscore_count).
  size_t underscore_count = 0;
};

// Scans the type at `ty` for the lifetime `lifetime` (no apostrophe, raw
// prefix removed) and the type parameters in `type_params`.
TypeScan scan_type(const Ident& lifetime, const IdentSet& type_params, const Tree& tree, NodeId ty);

// True when a lifetime named `lifetime` (no apostrophe, raw prefix removed)
// stands anywhere under the node.
bool names_lifetime(const Ident& lifetime, const Tree& tree, NodeId n);

// True when a `Cow<'_, B>` under the node borrows a `B` that names the
// lifetime: the compiler takes such a `Cow` to be invariant in it, since
// it holds `B`'s `ToOwned::Owned`, an associated type.
bool holds_cow_of_lifetime(const Ident& lifetime, const Tree& tree, NodeId n);

// True when `Self` stands under the node, as TypeNames::self_type has it.
bool names_self(const Tree& tree, NodeId n);

// How many underscores the generated lifetimes (`'` + underscores + `varn`)
// need to differ from every binder lifetime under the node (a generic
// parameter, a where clause, a type).
size_t binder_underscore_count(const Tree& tree, NodeId n);

}  // namespace varn
