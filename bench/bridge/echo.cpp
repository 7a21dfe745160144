// Entry points of the bench-only bridge crate, beside the core's own
// varn_derive_expand.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <variant>

#include "c_api.h"
#include "derive.h"
#include "wire.h"

// The input wire form decoded and encoded back as output, every token at its
// own input span: the core's two wire steps with no derive between them.
extern "C" VarnBuffer varn_bench_echo(const uint8_t* input, size_t len) {
  VarnBuffer out{nullptr, 0};
  try {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    std::string bytes = tokens ? varn::encode_output_tokens(*tokens)
                               : varn::encode_output_panic("malformed input for the echo");
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return out;
    std::memcpy(data, bytes.data(), bytes.size());
    out.data = data;
    out.len = bytes.size();
  } catch (...) {
  }
  return out;
}

// The real expansion with every span replaced by the plain call site: the
// same tokens as varn_derive_expand gives, nearly all of them crossing as
// text, for telling what keeping the output's spans costs.
extern "C" VarnBuffer varn_bench_expand_call_site(const uint8_t* input, size_t len) {
  VarnBuffer out{nullptr, 0};
  try {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    std::string bytes;
    if (!tokens) {
      bytes = varn::encode_output_panic("malformed input");
    } else {
      auto result = varn::varnable_derive(std::move(*tokens));
      if (auto* panic = std::get_if<varn::Panic>(&result)) {
        bytes = varn::encode_output_panic(panic->message);
      } else {
        varn::TokenStream& stream = std::get<varn::TokenStream>(result);
        for (varn::Token& t : stream.tokens) t.span = varn::Span::call_site();
        bytes = varn::encode_output(stream, varn::InputRecords{});
      }
    }
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return out;
    std::memcpy(data, bytes.data(), bytes.size());
    out.data = data;
    out.len = bytes.size();
  } catch (...) {
  }
  return out;
}
