// The derive entry: one invocation, token stream in, token stream out.
#pragma once

#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

// Parses the input and generates its implementation, or compile errors.
// Throws PanicError (panic.h) when the invocation ends in a panic, and
// std::bad_alloc when memory runs out; the C entry (wire/c_api.cpp) is the
// one place that catches.
TokenStream varnable_derive(TokenStream input);

// The generator, given a parsed derive input (a Tree whose root is a
// DeriveInput). May throw PanicError (panic.h).
TokenStream varnable_derive_impl(const Tree& input);

}  // namespace varn
