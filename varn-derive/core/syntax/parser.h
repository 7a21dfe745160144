// Parsing a derive input from tokens.
#pragma once

#include <variant>

#include "syntax/error.h"
#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

// How deeply constructs may nest before the parser gives up with an error;
// it bounds every recursion over the tree.
constexpr int kMaxNesting = 256;

// Parses one struct, enum or union definition; every token must be used.
// The tree takes the tokens; its root is a DeriveInput node.
std::variant<Tree, Error> parse_derive_input(TokenStream tokens);

}  // namespace varn
