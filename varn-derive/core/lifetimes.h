// The few lifetimes and the one identifier the generator makes, and the
// replacement of one named lifetime everywhere inside a type.
#pragma once

#include <string_view>

#include "ident.h"
#include "syntax_tree.h"
#include "token_builder.h"

namespace varn {

// `'static` at the call site.
Lifetime static_lt();

// The lifetime written `text` (an apostrophe and an identifier, `'r#x`
// making a raw one) at the call site. Any other text is an internal error.
Lifetime custom_lt(std::string_view text);

// `_does_not_matter` at the call site: the lifetime name sought when the
// input has none.
Ident ignored_lifetime_ident();

// A copy of the type at `ty` in which every lifetime named `target` (raw
// prefix ignored on the lifetimes met; a raw target matches nothing) is
// `replacement`, with the replacement's spans. Every other token keeps its
// own span; macro invocation tokens are left as written. The root of the
// returned tree is the copied type.
Tree replace_lifetime(const Ident& target, const Tree& tree, NodeId ty, const Lifetime& replacement);

// The tokens of that copy appended to `out`, without building the tree:
// what the generator uses, once per field and replacement.
void append_replacing_lifetime(TokenBuilder& out, const Ident& target, const Tree& tree, NodeId ty,
                               const Lifetime& replacement);

}  // namespace varn
