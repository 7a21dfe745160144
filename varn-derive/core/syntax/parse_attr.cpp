// Attributes and visibilities.
#include "syntax/parse_items_shared.h"

namespace varn {

namespace {

bool peek_attribute(const Parser& p) {
  if (!p.peek_punct('#')) return false;
  if (p.peek_open(Delimiter::Bracket, 1)) return true;
  return p.peek_punct('!', 1) && p.peek_open(Delimiter::Bracket, 2);
}

// What follows the attribute's path inside the brackets: nothing, a
// delimited argument list, `= value`, or any other tokens, which attribute
// macros may take. None of it is parsed: its meaning is up to each
// attribute's reader.
bool parse_attr_args(Parser& p) {
  if (p.at_end()) return true;
  Marker m = p.start();
  if (p.eat_punct('=')) {
    if (p.at_end()) return p.fail("a value after `=`");
    while (!p.at_end()) p.bump();
    return p.finish(m, NodeKind::AttrNameValue);
  }
  bool list = p.peek().kind == TokenKind::Open;
  p.bump();
  if (list && p.at_end()) return p.finish(m, NodeKind::AttrList);
  while (!p.at_end()) p.bump();
  return p.finish(m, NodeKind::Verbatim);
}

// A macro's meta fragment `#[$m]` arrives as an invisible group around the
// path and arguments, a path fragment `#[$p(x)]` as one around the path
// alone. Their delimiters stay children of the attribute, so readers find
// its Path and arguments there as ever.
bool parse_attr_contents(Parser& p) {
  int open = 0;
  for (; p.peek_open(Delimiter::None); ++open)
    if (!p.enter_group(Delimiter::None, "a macro fragment")) return false;
  if (!parse_path(p, PathStyle::Module)) return false;
  for (; open > 0 && p.at_end(); --open)
    if (!p.leave_group()) return false;
  if (!parse_attr_args(p)) return false;
  for (; open > 0; --open)
    if (!p.leave_group()) return false;
  return true;
}

// Whether the parenthesised group after `pub` restricts it. Anything else,
// as in the tuple field `pub (u8, u16)`, is the type that follows.
bool restriction_ahead(Parser& p) {
  if (!p.peek_open(Delimiter::Paren)) return false;
  const Lookahead inside = p.look().group();
  const Token& first = inside.peek();
  if (first.is_ident("in")) return !inside.skip(1).at_end();
  return inside.skip(1).at_end() && (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"));
}

// Whether an invisible group at the cursor is a macro's visibility
// fragment: empty (a `$v:vis` that matched nothing), or holding `pub…` or
// a lone `crate`, possibly inside further invisible groups. Any other
// group there is the type of a tuple field.
bool visibility_fragment_ahead(Parser& p) {
  if (!p.peek_open(Delimiter::None)) return false;
  const Lookahead inside = p.look().group().past_invisible_groups();
  if (inside.at_end() || inside.peek_keyword("pub")) return true;
  return inside.peek_keyword("crate") && inside.skip(1).at_end();
}

// `crate`, `pub` or `pub(…)` into the node being built; nothing when none
// stands at the cursor.
bool parse_visibility_tokens(Parser& p) {
  if (p.peek_keyword("crate") && !peek_path_sep(p, 1)) {
    p.bump();
    return true;
  }
  if (!p.eat_keyword("pub")) return true;
  if (!restriction_ahead(p)) return true;
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  if (p.eat_keyword("in")) {
    if (!parse_grouped_path(p, PathStyle::Module)) return false;
  } else {
    p.bump();
  }
  return p.leave_group();
}

}  // namespace

bool parse_attribute(Parser& p) {
  Marker m = p.start();
  p.bump();  // `#`
  p.eat_punct('!');
  if (!p.enter_group(Delimiter::Bracket, "`[`")) return false;
  if (!parse_attr_contents(p)) return false;
  if (!p.leave_group()) return false;
  return p.finish(m, NodeKind::Attribute);
}

bool parse_outer_attributes(Parser& p) {
  while (peek_attribute(p))
    if (!parse_attribute(p)) return false;
  return true;
}

bool parse_visibility(Parser& p) {
  Marker m = p.start();
  if (visibility_fragment_ahead(p)) {
    // The fragment's groups belong to the Visibility node, so the item's
    // keyword and a field's or variant's name keep their places.
    int open = 0;
    for (; p.peek_open(Delimiter::None); ++open)
      if (!p.enter_group(Delimiter::None, "a macro fragment")) return false;
    if (!parse_visibility_tokens(p)) return false;
    for (; open > 0; --open)
      if (!p.leave_group()) return false;
    return p.finish(m, NodeKind::Visibility);
  }
  TokenIndex before = p.position();
  if (!parse_visibility_tokens(p)) return false;
  if (p.position() == before) return true;
  return p.finish(m, NodeKind::Visibility);
}

}  // namespace varn
