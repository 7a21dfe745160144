// Parsing a derive input, and a where-clause predicate, from tokens.
#pragma once

#include <variant>

#include "error.h"
#include "syntax_tree.h"
#include "token.h"

namespace varn {

// How deeply constructs may nest before the parser gives up with an error;
// it bounds every recursion over the tree.
constexpr int kMaxNesting = 256;

// Parses one struct, enum or union definition; every token must be used.
// The tree takes the tokens; its root is a DeriveInput node.
std::variant<Tree, Error> parse_derive_input(TokenStream tokens);

// Parses a where-clause predicate (`T: 'static`, `for<'a> F: Fn(&'a u8)`).
// The root is a LifetimePredicate or TypePredicate node.
std::variant<Tree, Error> parse_where_predicate(TokenStream tokens);

// Parses one type; the root is a type node. For tests and tools.
std::variant<Tree, Error> parse_type(TokenStream tokens);

// Parses one expression; the root is an expression node. For tests and tools.
std::variant<Tree, Error> parse_expression(TokenStream tokens);

}  // namespace varn
