// Temporary: the generator is not written yet; the entry returns nothing.
#include "derive.h"

namespace varn {

std::variant<TokenStream, Panic> varnable_derive(TokenStream input) {
  (void)input;
  return TokenStream{};
}

}  // namespace varn
