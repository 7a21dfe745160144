// The attributes of the type that the derive reads: its own `#[varn(...)]`,
// with any delimiter, holding `prove_covariance_manually` and
// `crate = path`, separated by commas; and `#[repr(packed)]`.
#pragma once

#include <string_view>

#include "derive/derive_input.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace varn {

struct HelperAttribute {
  // An attribute held the marker alone, beside any `crate = ...`; one with
  // anything else in it is no marker.
  bool prove_covariance_manually = false;
  // The path that `crate = ...` gave, as tokens with the user's spans;
  // empty without one.
  TokenStream crate_path;
  // `#[repr(packed)]` or `#[repr(packed(N))]`, alone or among others.
  bool packed = false;
};

// Reads the type's attributes. A `crate = ...` that holds no path, or a
// second one, is an error at its tokens (false, with `error` set); nothing
// else is.
bool read_helper_attribute(const DeriveInput& input, HelperAttribute& out, Error& error);

// True when the attribute's path is the one plain segment `name`.
bool has_path(const Tree& tree, NodeId attribute, std::string_view name);

// True when the attribute's path is the one plain segment `varn`: the
// derive's own, which rustc knows only on the input.
bool is_helper_attribute(const Tree& tree, NodeId attribute);

}  // namespace varn
