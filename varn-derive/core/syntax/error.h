// Error values: what the user did wrong, with where it starts and ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "syntax/token.h"

namespace varn {

// A number no other thread of the process has (kept out of <thread>, which
// every unit that reports errors would otherwise compile).
uint64_t current_thread_tag();

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
  // Spans are only meaningful on the thread that made them; rendering on
  // another thread falls back to the call site.
  uint64_t thread = current_thread_tag();
};

struct Error {
  std::vector<ErrorMessage> messages;

  static Error at(Span span, std::string text) { return between(span, span, std::move(text)); }
  static Error between(Span start, Span end, std::string text) {
    Error e;
    e.messages.push_back(ErrorMessage{std::move(text), start, end});
    return e;
  }
};

}  // namespace varn
