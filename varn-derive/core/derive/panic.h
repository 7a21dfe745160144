// Panics: how an invocation ends when it cannot produce output (a union, or
// an internal error that well-formed input cannot reach). They travel as a
// C++ exception inside the core, caught at the C entry (wire/c_api.cpp),
// which hands the message to the bridge; nothing thrown leaves the core.
#pragma once

#include <stdexcept>
#include <string>

namespace varn {

class PanicError : public std::runtime_error {
 public:
  explicit PanicError(const std::string& message) : std::runtime_error(message) {}
};

[[noreturn]] inline void panic(const std::string& message) { throw PanicError(message); }

}  // namespace varn
