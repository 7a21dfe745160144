#include "wire/c_api.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "derive/derive.h"
#include "wire/wire.h"

namespace {

// The bridge frees the buffer with varn_buffer_free, which knows only
// free(); so the bytes are copied into malloc'd memory. A null buffer is what
// the bridge gets when even that fails, and it reports that as an internal
// error.
VarnBuffer to_buffer(const std::string& bytes) {
  VarnBuffer out{nullptr, 0};
  if (bytes.empty()) return out;
  auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (data == nullptr) return out;
  std::memcpy(data, bytes.data(), bytes.size());
  out.data = data;
  out.len = bytes.size();
  return out;
}

std::string expand(const uint8_t* input, size_t len) {
  varn::InputRecords records{input, {}};
  std::optional<varn::TokenStream> tokens = varn::decode_input(input, len, &records.offsets);
  if (!tokens) {
    return varn::encode_output_panic("internal error: malformed token stream from the bridge");
  }
  std::variant<varn::TokenStream, varn::Panic> result = varn::varnable_derive(std::move(*tokens));
  if (auto* panic = std::get_if<varn::Panic>(&result)) {
    return varn::encode_output_panic(panic->message);
  }
  return varn::encode_output(std::get<varn::TokenStream>(result), records);
}

// Builds a panic buffer without going through std::string, for when the
// allocator has just failed.
VarnBuffer panic_buffer(const char* message) {
  const size_t len = std::strlen(message);
  auto* data = static_cast<uint8_t*>(std::malloc(len + 5));
  if (data == nullptr) return VarnBuffer{nullptr, 0};
  data[0] = 1;
  data[1] = static_cast<uint8_t>(len & 0xff);
  data[2] = static_cast<uint8_t>((len >> 8) & 0xff);
  data[3] = static_cast<uint8_t>((len >> 16) & 0xff);
  data[4] = static_cast<uint8_t>((len >> 24) & 0xff);
  std::memcpy(data + 5, message, len);
  return VarnBuffer{data, len + 5};
}

}  // namespace

extern "C" VarnBuffer varn_derive_expand(const uint8_t* input, size_t len) {
  try {
    return to_buffer(expand(input, len));
  } catch (const std::bad_alloc&) {
    return panic_buffer("internal error: out of memory in the derive");
  } catch (...) {
    return panic_buffer("internal error: unexpected exception in the derive");
  }
}

extern "C" void varn_buffer_free(VarnBuffer buffer) { std::free(buffer.data); }
