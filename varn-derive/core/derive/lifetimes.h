// The few lifetimes and the one identifier the generator makes.
#pragma once

#include <string_view>

#include "syntax/ident.h"

namespace varn {

// `'static` at the call site.
Lifetime static_lt();

// The lifetime written `text` (an apostrophe and an identifier, `'r#x`
// making a raw one) at the call site. Any other text is an internal error.
Lifetime custom_lt(std::string_view text);

// `_does_not_matter` at the call site: the lifetime name sought when the
// input has none.
Ident ignored_lifetime_ident();

}  // namespace varn
