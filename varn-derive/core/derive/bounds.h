// The input's generic parameters and where predicates as the implementation
// repeats them.
//
// The implementation declares its own lifetime, not the input's, so a bound
// that names the input's lifetime parameter `'a` is rewritten to name no
// lifetime left undeclared:
// - among a parameter's bounds, the outlives bound `'a` becomes `'static`,
//   and a trait bound becomes higher-ranked over `'a`: `for<'a>` before it,
//   or `'a` first in the binder it has (`for<'a, 'b> Tr<'a, 'b>`);
// - a where predicate becomes higher-ranked over `'a` the same way
//   (`for<'a> S: Source<'a>`), but for one whose bounded type does not name
//   `'a` while a bound naming it has a binder of its own: the compiler
//   refuses a binder nested in another, so such a predicate's bounds are
//   rewritten as a parameter's are.
// The binders' lifetime is a copy of the input's parameter; `'static` is
// made as the lifetime replacement makes it. Whatever names no `'a` is
// copied as written, and so is everything when the input has no lifetime.
// A trait bound rewritten so asks for more than the input did, for every
// lifetime at once: where the type's parameters cannot meet it, the
// implementation does not apply.
#pragma once

#include "derive/analysis.h"
#include "derive/token_builder.h"
#include "syntax/syntax_tree.h"

namespace varn {

// How a parameter is written: as the user wrote it, or for a type
// parameter its name alone, with its bounds in a where predicate
// (append_param_bounds): a function that bounds a parameter in both places
// is what clippy's `multiple_bound_locations` reports.
enum class ParamForm : uint8_t { AsWritten, NameOnly };

// A type or const parameter without its default: its attributes but the
// derive's own `#[varn(...)]`, `const` for a const parameter, its name, and
// `:` with the bounds (or the type) only when there is at least one.
void append_param_without_default(const Analysis& a, const Tree& input, const GenericParam& param, ParamForm form,
                                  TokenBuilder& out);

// A type parameter's bounds as a where predicate, `T: bounds,`; nothing for
// a parameter without bounds.
void append_param_bounds(const Analysis& a, const Tree& input, const GenericParam& param, TokenBuilder& out);

// A type predicate of the input's where clause.
void append_where_predicate(const Analysis& a, const Tree& input, const WherePredicate& predicate, TokenBuilder& out);

}  // namespace varn
