// How a user's error travels inside the derive: with the value of the step
// that found it, as the parser's `Parsed` carries its tree. The error ends
// as compile errors in the output; exceptions are for internal errors only
// (panic.h).
#pragma once

#include <utility>

#include "syntax/error.h"

namespace varn {

template <typename T>
struct Outcome {
  T value;
  Error error;  // no message when the step succeeded

  bool ok() const { return error.messages.empty(); }
  static Outcome refused(Error e) { return Outcome{T{}, std::move(e)}; }
};

}  // namespace varn
