// The few lifetimes and the one identifier the generator makes, and the
// replacement of one named lifetime everywhere inside a type.
#pragma once

#include <string_view>

#include "syntax/ident.h"
#include "syntax/syntax_tree.h"
#include "derive/token_builder.h"

namespace varn {

// `'static` at the call site.
Lifetime static_lt();

// The lifetime written `text` (an apostrophe and an identifier, `'r#x`
// making a raw one) at the call site. Any other text is an internal error.
Lifetime custom_lt(std::string_view text);

// `_does_not_matter` at the call site: the lifetime name sought when the
// input has none.
Ident ignored_lifetime_ident();

// Appends the tokens of the type at `ty` with every lifetime named `target`
// (raw prefix ignored on the lifetimes met; a raw target matches nothing)
// made `replacement`, with the replacement's spans (but a bound of a trait
// object written without `dyn`, which keeps the user's spans, so that the
// object is read by the user's edition). Every other token keeps its own
// span; labels and macro invocation tokens are left as written. A copied
// punctuation mark joined to a replaced lifetime or to the token after the
// type stands alone (TokenBuilder::copy).
void append_replacing_lifetime(TokenBuilder& out, const Ident& target, const Tree& tree, NodeId ty,
                               const Lifetime& replacement);

}  // namespace varn
