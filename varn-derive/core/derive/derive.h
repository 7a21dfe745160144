// The derive entry: one invocation, token stream in, token stream out.
#pragma once

#include <string>
#include <variant>

#include "syntax/token.h"

namespace varn {

// How an invocation ends when it cannot produce output: the compiler reports
// the derive as panicked, with this message.
struct Panic {
  std::string message;
};

// Parses the input and generates its implementation, or compile errors, or
// the panic a union ends in. Internal errors, which no well-formed input
// reaches, throw PanicError (panic.h), and running out of memory throws
// std::bad_alloc: the C entry (wire/c_api.cpp) is the one place that catches.
std::variant<TokenStream, Panic> varnable_derive(TokenStream input);

}  // namespace varn
