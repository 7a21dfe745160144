// The derive entry: one invocation, token stream in, token stream out.
#pragma once

#include <optional>
#include <string>

#include "syntax/token.h"

namespace varn {

// How an invocation ends when it cannot produce output: the compiler reports
// the derive as panicked, with this message.
struct Panic {
  std::string message;
};

// What one invocation gives: its output, the implementation or compile
// errors; or, for a union, the panic it ends in and no output. (A struct
// rather than a std::variant, whose header and instantiations would cost
// each unit that holds one about 2% of the core's compile.)
struct Derived {
  TokenStream tokens;
  std::optional<Panic> panic;
};

// Parses the input and generates its implementation, or compile errors, or
// the panic a union ends in. Internal errors, which no well-formed input
// reaches, throw PanicError (panic.h), and running out of memory throws
// std::bad_alloc: the C entry (wire/c_api.cpp) is the one place that catches.
Derived varnable_derive(TokenStream input);

}  // namespace varn
