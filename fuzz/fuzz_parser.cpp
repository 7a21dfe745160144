// Bytes into every parser entry, lexed and (for streams the lexer never
// makes, invisible groups among them) decoded from the wire form: a parse
// renders back to the same tokens with the same spans.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varn::fuzz::run_check(varn::fuzz::check_parser, data, size);
}
