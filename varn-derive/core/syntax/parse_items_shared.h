// What the item, generics, path and type parsers share beyond the machinery
// of parser_internal.h: token tests that several of them need, and the few
// grammar pieces one file parses on behalf of another.
#pragma once

#include <cstddef>

#include "syntax/parser.h"
#include "syntax/parser_internal.h"

namespace varn {

// A keyword that can never name a type, field or path segment (`r#` lifts
// it). The path keywords `self`, `Self`, `super`, `crate` are not among them,
// nor are the weak keywords (`union`, `auto`, `default`, ...), nor those
// that are names in 2015 code (`async`, `await`, `dyn`, `try`), keywords
// only where the tokens after them make them so.
bool is_reserved_word(const Token& t);

// A name: an identifier that is not a reserved word.
bool is_name(const Token& t);

// `::` starting `ahead` token trees on.
inline bool peek_path_sep(const Parser& p, size_t ahead = 0) {
  const Token& first = p.peek(ahead);
  return first.is_punct(':') && first.spacing == Spacing::Joint && p.peek_punct(':', ahead + 1);
}
// A lone `:`, not the first half of `::`.
bool peek_single_colon(const Parser& p, size_t ahead = 0);
// Something a path can begin with: `::` or a segment name.
bool peek_path_start(const Parser& p, size_t ahead = 0);
// Something a type can begin with.
bool peek_type_start(const Parser& p);
// A lifetime with a `+` after it: the first bound of a bare trait object of
// old editions (`'a + Tr`), so a type, where a lone lifetime would be a
// lifetime argument or the start of a lifetime predicate.
bool peek_lifetime_then_plus(const Parser& p);
// Something a bound (trait, lifetime or `use<...>`) can begin with.
bool peek_bound_start(const Parser& p, size_t ahead = 0);

// parse_attr.cpp: one attribute at its `#`, outer (`#[…]`) or inner
// (`#![…]`).
bool parse_attribute(Parser& p);

// parse_path.cpp: a path that may be a macro's path fragment, which arrives
// in invisible groups; their delimiters become children of the node being
// built, around the Path node.
bool parse_grouped_path(Parser& p, PathStyle style);

// parse_generics.cpp: one bound (TraitBound, Lifetime or PreciseCapture).
bool parse_bound(Parser& p);
// parse_generics.cpp: the rest of a trait bound whose `for<...>` binder is
// already parsed from `m` on; finishes the TraitBound at `m`.
bool parse_trait_bound_after_binder(Parser& p, Marker m);

// parse_type.cpp: `-> type`, as a ReturnType node.
bool parse_return_type(Parser& p);

}  // namespace varn
