// The attributes the derive looks for by name on the item, its variants,
// fields and parameters: an attribute is an Attribute child of the node it
// stands on, and they come first among its children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "derive/token_builder.h"
#include "syntax/syntax_tree.h"

namespace varn {

// `#[varn(...)]`: the derive's own, which rustc knows only on the input, so
// that no copy of the input's pieces may hold it.
bool is_helper_attribute(const Tree& tree, NodeId attribute);

// `#[repr(packed)]`, `#[repr(C, packed(2))]`: no reference to a field may
// be made.
bool is_repr_packed(const Tree& tree, NodeId attribute);

// `#[cfg(...)]` on the node (a field, a variant): what the configuration
// leaves out, whatever the derive makes for the node must leave out too.
bool has_cfg_attribute(const Tree& tree, NodeId n);
// Appends the node's `#[cfg(...)]` attributes, as written.
void append_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out);
// How many tokens append_cfg_attributes appends.
size_t cfg_attribute_tokens(const Tree& tree, NodeId n);

// The lint attributes on the node: `#[allow]`, `#[warn]`, `#[deny]`,
// `#[forbid]` and `#[expect]`, as the user wrote them, which the derive
// repeats on what it makes of the user's tokens, so that the user's levels
// reach the copies as they reach the originals. An `#[expect]` becomes an
// `#[allow]`, since its lint may fire on the original alone. Only the
// user's own levels are repeated: a level the derive chose could clash with
// a `forbid` of the user's crate.
void append_lint_attributes(const Tree& tree, NodeId n, TokenBuilder& out);
// How many tokens append_lint_attributes appends at most.
size_t lint_attribute_tokens(const Tree& tree, NodeId n);

// One `#[allow(…)]` of every lint that an `#[allow]` or `#[expect]` on one of
// `nodes` names and none on `item` does, each once (clippy reports a lint
// allowed twice on one item); nothing when there is none.
void append_merged_allowances(const Tree& tree, NodeId item, const std::vector<NodeId>& nodes, TokenBuilder& out);

}  // namespace varn
