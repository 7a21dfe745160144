// The wire encoders that only the tests, the fuzzers and the benchmarks use:
// the input form, which the bridge writes in the crate, and an output form
// with a full record for every token, which the bridge reads as well as the
// one the derive sends.
#pragma once

#include <string>

#include "syntax/token.h"
#include "wire/c_api.h"

namespace varn {

// Encodes a stream in the input form.
std::string encode_input(const TokenStream& tokens);

// The output form with a full record for every token, in a buffer for
// varn_buffer_free.
VarnBuffer encode_output_tokens(const TokenStream& tokens);

// The bytes of an output buffer, which this frees.
std::string take_output(VarnBuffer buffer);

}  // namespace varn
