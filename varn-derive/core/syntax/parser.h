// Parsing a derive input from tokens.
#pragma once

#include "syntax/error.h"
#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

// How many levels of source a definition may nest before the parser gives
// up with an error: one more bracket, one more `&`, one more closure, one
// more `Box<dyn Fn() -> …>` is one more level (see Parser::Level). It bounds
// the parser's recursion, and with it the stack a derive takes.
constexpr int kMaxNesting = 512;

// What a parse gives: the tree, or the error that stopped it.
struct Parsed {
  Tree tree;
  Error error;  // no message when the parse succeeded
  bool ok() const { return error.messages.empty(); }
};

// Parses one struct, enum or union definition; every token must be used.
// The tree takes the tokens; its root is a DeriveInput node.
Parsed parse_derive_input(TokenStream tokens);

}  // namespace varn
