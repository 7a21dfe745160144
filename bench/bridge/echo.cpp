// Entry points of the bench-only bridge crate, beside the core's own
// varn_derive_expand.

#include "derive/derive.h"
#include "derive/panic.h"
#include "tooling/wire_encoders.h"
#include "wire/c_api.h"
#include "wire/wire.h"

namespace {

// The buffer `make` gives; a panic as the core's entry gives it, anything
// else thrown as the null buffer.
template <typename Make>
VarnBuffer answer(Make make) noexcept {
  try {
    return make();
  } catch (const varn::PanicError& p) {
    return varn::encode_output_panic(p.what());
  } catch (...) {
    return VarnBuffer{nullptr, 0};
  }
}

}  // namespace

// The input wire form decoded and encoded back as output, every token at its
// own input span: the core's two wire steps with no derive between them.
extern "C" VarnBuffer varn_bench_echo(const uint8_t* input, size_t len) {
  return answer([&] {
    const varn::Decoded decoded = varn::decode_input(input, len);
    return decoded.ok() ? varn::encode_output_tokens(decoded.tokens)
                        : varn::encode_output_panic("malformed input for the echo");
  });
}

// The real expansion with every span replaced by the plain call site: the
// same tokens as varn_derive_expand gives, nearly all of them crossing as
// text, for telling what keeping the output's spans costs.
extern "C" VarnBuffer varn_bench_expand_call_site(const uint8_t* input, size_t len) {
  return answer([&] {
    varn::Decoded decoded = varn::decode_input(input, len);
    if (!decoded.ok()) return varn::encode_output_panic("malformed input");
    varn::Derived derived = varn::varnable_derive(std::move(decoded.tokens));
    if (derived.panic) return varn::encode_output_panic(derived.panic->message.c_str());
    varn::TokenStream& stream = derived.tokens;
    for (varn::Token& t : stream.tokens) t.span = varn::Span::call_site();
    return varn::encode_output(stream, varn::InputRecords{});
  });
}
