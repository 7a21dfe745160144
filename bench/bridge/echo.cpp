// Entry points of the bench-only bridge crate, beside the core's own
// varn_derive_expand.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <variant>

#include "wire/c_api.h"
#include "derive/derive.h"
#include "wire/wire.h"
#include "tooling/wire_encoders.h"

namespace {

// The bytes `make` gives, copied into malloc'd memory as varn_buffer_free
// expects; anything thrown gives the null buffer.
template <typename Make>
VarnBuffer answer(Make make) {
  try {
    std::string bytes = make();
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return VarnBuffer{nullptr, 0};
    std::memcpy(data, bytes.data(), bytes.size());
    return VarnBuffer{data, bytes.size()};
  } catch (...) {
    return VarnBuffer{nullptr, 0};
  }
}

}  // namespace

// The input wire form decoded and encoded back as output, every token at its
// own input span: the core's two wire steps with no derive between them.
extern "C" VarnBuffer varn_bench_echo(const uint8_t* input, size_t len) {
  return answer([&] {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    return tokens ? varn::encode_output_tokens(*tokens) : varn::encode_output_panic("malformed input for the echo");
  });
}

// The real expansion with every span replaced by the plain call site: the
// same tokens as varn_derive_expand gives, nearly all of them crossing as
// text, for telling what keeping the output's spans costs.
extern "C" VarnBuffer varn_bench_expand_call_site(const uint8_t* input, size_t len) {
  return answer([&] {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    if (!tokens) return varn::encode_output_panic("malformed input");
    auto result = varn::varnable_derive(std::move(*tokens));
    if (auto* panic = std::get_if<varn::Panic>(&result)) return varn::encode_output_panic(panic->message);
    varn::TokenStream& stream = std::get<varn::TokenStream>(result);
    for (varn::Token& t : stream.tokens) t.span = varn::Span::call_site();
    return varn::encode_output(stream, varn::InputRecords{});
  });
}
