// Internal errors, which well-formed input cannot reach: they end the
// invocation in a panic, travelling as a C++ exception inside the core to
// the C entry (wire/c_api.cpp), which hands the message to the bridge;
// nothing thrown leaves the core. The panic a union ends in is a value
// (Panic, derive.h).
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
