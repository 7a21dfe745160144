// Bytes into the lexer: partners consistent, every span in the source map,
// and the printed tokens lex back to themselves.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return varn::fuzz::run_check(varn::fuzz::check_lexer, data, size);
}
