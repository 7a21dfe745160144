// What the item's attributes ask of the derive: its own `#[varn(...)]`,
// with any delimiter, holding `prove_covariance_manually` and
// `crate = path`, separated by commas; and `#[repr(packed)]`. And what a
// field's `#[varn(covariant)]` asks.
#pragma once

#include "derive/derive_input.h"
#include "derive/outcome.h"
#include "syntax/token.h"

namespace varn {

struct ItemAttributes {
  // The marker: an attribute held `prove_covariance_manually` alone,
  // beside any `crate = ...`; one with anything else in it is no marker.
  bool marker = false;
  // The path that `crate = ...` gave, as tokens with the user's spans;
  // empty without one.
  TokenStream crate_path;
  // `#[repr(packed)]` or `#[repr(packed(N))]`, alone or among others.
  bool packed = false;
};

// Reads the item's attributes. A `crate = ...` that holds no path, or a
// second one, is an error at its tokens; nothing else is.
Outcome<ItemAttributes> read_item_attributes(const DeriveInput& input);

// Whether a field's own `#[varn(...)]` holds `covariant`, which the marker
// proves by the compiler's variance rather than by an implementation. The
// field's attribute takes nothing else: any other item, a second
// `covariant`, or `#[varn]` without a list is an error at its tokens.
Outcome<bool> read_field_covariant(const Tree& tree, NodeId field);

}  // namespace varn
