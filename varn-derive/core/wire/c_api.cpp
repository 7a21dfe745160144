#include "wire/c_api.h"

#include <cstdlib>
#include <exception>
#include <new>

#include "derive/derive.h"
#include "derive/panic.h"
#include "wire/wire.h"

namespace {

VarnBuffer expand(const uint8_t* input, size_t len, uint32_t flags) {
  varn::Decoded decoded = varn::decode_input(input, len);
  if (!decoded.ok()) return varn::encode_output_panic("internal error: malformed token stream from the bridge");
  const varn::InputRecords records{input, std::move(decoded.record_offsets)};
  const varn::Derived derived = varn::varnable_derive(std::move(decoded.tokens));
  if (derived.panic) return varn::encode_output_panic(derived.panic->message.c_str());
  const auto text = (flags & VARN_EXPAND_NO_TEXT) != 0 ? varn::TextRuns::None : varn::TextRuns::Allowed;
  return varn::encode_output(derived.tokens, records, text);
}

}  // namespace

// The one place where what the core throws is caught, each kind turned into
// the panic the compiler shows. The panics are built without anything that
// throws: memory may just have run out.
extern "C" VarnBuffer varn_derive_expand(const uint8_t* input, size_t len, uint32_t flags) noexcept {
  try {
    return expand(input, len, flags);
  } catch (const varn::PanicError& p) {
    return varn::encode_output_panic(p.what());
  } catch (const std::bad_alloc&) {
    return varn::encode_output_panic("internal error: out of memory in the derive");
  } catch (const std::exception& e) {
    return varn::encode_output_panic("internal error: ", e.what());
  } catch (...) {
    return varn::encode_output_panic("internal error: unexpected exception in the derive");
  }
}

extern "C" void varn_buffer_free(VarnBuffer buffer) noexcept { std::free(buffer.data); }
