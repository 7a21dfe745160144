/*
 * Runs the derive on a token stream and returns a thrown PanicError as a Panic value.
 */
#include "tooling/derive_outcome.h"

#include "derive/derive.h"
#include "derive/panic.h"

namespace varn {

std::variant<TokenStream, Panic> derive_or_panic(TokenStream input) {
  try {
    return varnable_derive(std::move(input));
  } catch (const PanicError& p) {
    return Panic{p.what()};
  }
}

}  // namespace varn
