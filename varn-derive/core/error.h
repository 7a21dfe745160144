// Error values: what the user did wrong, with where it starts and ends.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "token.h"

namespace varn {

struct ErrorMessage {
  std::string text;
  Span start;
  Span end;
  // Spans are only meaningful on the thread that made them; rendering on
  // another thread falls back to the call site.
  std::thread::id thread = std::this_thread::get_id();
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

// Renders every message, in order, as `::core::compile_error! { "…" }`.
TokenStream render_compile_errors(const Error& error);

// The message text as a Rust string literal: quotes, backslashes and control
// characters escaped.
std::string rust_string_literal(const std::string& text);

}  // namespace varn
