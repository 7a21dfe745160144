// The trait bounds that the rewriting of bounds (bounds.h) would make the
// same as a bound the implementation carries already: `U: for<'b> Tr<'b> +
// Tr<'a>` would repeat `for<'b> Tr<'b>` as `for<'a> Tr<'a>`, and `T: Tr<'a>`
// beside `where for<'z> T: Tr<'z>` would repeat that predicate. Such a
// bound is left out.
#pragma once

#include <vector>

#include "derive/analysis.h"
#include "syntax/syntax_tree.h"

namespace varn {

// The rewritten trait bounds (TraitBound nodes of the type parameters and
// where predicates) that the same bounded type has already, up to the names
// of the lifetimes their binders declare; none when the type has no
// lifetime parameter or no bound names it.
std::vector<NodeId> duplicate_rewritten_bounds(const Analysis& a, const Tree& tree);

}  // namespace varn
