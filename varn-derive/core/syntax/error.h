// Error values: what the user did wrong, with where it starts and ends.
#pragma once

#include <string>
#include <vector>

#include "syntax/token.h"

namespace varn {

// A message and the input it covers. Spans are handles into the tables of
// one invocation, which makes and renders its errors on its own thread.
struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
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
