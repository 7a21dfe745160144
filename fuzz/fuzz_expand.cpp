// Bytes into the derive, lexed and through the C ABI: balanced output,
// spans the bridge can resolve, no panic but the union one.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varn::fuzz::run_check(varn::fuzz::check_expand, data, size);
}
