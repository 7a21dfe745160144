// The derive entry: one invocation, token stream in, token stream out.
#pragma once

#include <string>
#include <variant>

#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

// How an invocation ends when it cannot produce output: the compiler reports
// the derive as panicked, with this message.
struct Panic {
  std::string message;
};

// Parses the input and generates its implementation, or compile errors.
// Never throws: a panic comes back as a value.
std::variant<TokenStream, Panic> varnable_derive(TokenStream input);

// The generator, given a parsed derive input (a Tree whose root is a
// DeriveInput). May throw PanicError (panic.h).
TokenStream varnable_derive_impl(const Tree& input);

}  // namespace varn
