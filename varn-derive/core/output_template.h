// Output templates written as Rust source text with `$name` holes.
//
// A template is lexed once; all its tokens carry the call-site span, and
// its punctuation follows the output convention: in `::`, `->` and `=>` the
// first character is joined to the second, the apostrophe of a lifetime is
// joined to its name, and every other character stands alone. A hole takes
// the tokens bound to its name as they are, spans included.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "token.h"
#include "token_builder.h"

namespace varn {

class OutputTemplate {
 public:
  using Binding = std::pair<std::string_view, const TokenStream*>;

  // Panics (an internal error) if the text does not lex.
  explicit OutputTemplate(std::string_view source);

  // Appends the template to `out`, every hole filled from `bindings`; a hole
  // without a binding is an internal error.
  void render(TokenBuilder& out, const std::vector<Binding>& bindings) const;

 private:
  TokenStream tokens_;
};

}  // namespace varn
