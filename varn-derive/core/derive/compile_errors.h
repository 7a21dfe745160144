// Error values rendered as the compile errors the output carries.
#pragma once

#include <string>

#include "syntax/error.h"
#include "syntax/token.h"

namespace varn {

// Renders every message, in order, as `::core::compile_error! { "…" }`,
// resolved at the call site and reported at the message's spans.
TokenStream render_compile_errors(const Error& error);

// The message text as a Rust string literal: quotes, backslashes and control
// characters escaped.
std::string rust_string_literal(const std::string& text);

}  // namespace varn
