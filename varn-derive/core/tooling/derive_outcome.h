// The derive's outcome as a value, for what runs it directly rather than
// through the C entry: the CLI, the tests, the fuzzers, the benchmarks.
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

// The expansion of `input`, or the panic it ends in (a union). Only a panic
// becomes a value: anything else thrown, std::bad_alloc included, goes on to
// the caller, as the C entry alone turns those into panics.
std::variant<TokenStream, Panic> derive_or_panic(TokenStream input);

}  // namespace varn
