// Parser entries for the pieces of a definition, which the tests and the
// fuzzers parse on their own; the derive parses whole definitions only.
#pragma once

#include "syntax/parser.h"

namespace varn {

// Parses one type; the root is a type node.
Parsed parse_type(TokenStream tokens);

// Parses one expression; the root is an expression node.
Parsed parse_expression(TokenStream tokens);

// Parses a where-clause predicate (`T: 'static`, `for<'a> F: Fn(&'a u8)`).
// The root is a LifetimePredicate or TypePredicate node.
Parsed parse_where_predicate(TokenStream tokens);

}  // namespace varn
