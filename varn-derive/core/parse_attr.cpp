// Attributes and visibilities.
#include "parse_items_shared.h"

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
  Parser::Marker m = p.start();
  if (p.eat_punct('=')) {
    if (p.at_end()) return p.fail("a value after `=`");
    while (!p.at_end()) p.bump();
    return finish_node(p, m, NodeKind::AttrNameValue);
  }
  bool list = p.peek().kind == TokenKind::Open;
  p.bump();
  if (list && p.at_end()) return finish_node(p, m, NodeKind::AttrList);
  while (!p.at_end()) p.bump();
  return finish_node(p, m, NodeKind::Verbatim);
}

bool parse_attribute(Parser& p) {
  Parser::Marker m = p.start();
  p.bump();  // `#`
  p.eat_punct('!');
  if (!p.enter_group(Delimiter::Bracket, "`[`")) return false;
  if (!parse_path(p, PathStyle::Module)) return false;
  if (!parse_attr_args(p)) return false;
  if (!p.leave_group()) return false;
  return finish_node(p, m, NodeKind::Attribute);
}

// Whether the parenthesised group after `pub` restricts it. Anything else,
// as in the tuple field `pub (u8, u16)`, is the type that follows.
bool restriction_ahead(Parser& p) {
  if (!p.peek_open(Delimiter::Paren)) return false;
  const std::vector<Token>& tokens = p.tree().tokens.tokens;
  TokenIndex open = p.position();
  TokenIndex close = tokens[open].partner;
  if (close == open + 1) return false;
  const Token& first = tokens[open + 1];
  if (first.is_ident("in")) return close > open + 2;
  return close == open + 2 &&
         (first.is_ident("crate") || first.is_ident("self") || first.is_ident("super"));
}

}  // namespace

bool parse_outer_attributes(Parser& p) {
  while (peek_attribute(p))
    if (!parse_attribute(p)) return false;
  return true;
}

bool parse_visibility(Parser& p) {
  Parser::Marker m = p.start();
  if (p.peek_keyword("crate") && !peek_path_sep(p, 1)) {
    p.bump();
    return finish_node(p, m, NodeKind::Visibility);
  }
  if (!p.eat_keyword("pub")) return true;
  if (restriction_ahead(p)) {
    if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
    if (p.eat_keyword("in")) {
      if (!parse_path(p, PathStyle::Module)) return false;
    } else {
      p.bump();
    }
    if (!p.leave_group()) return false;
  }
  return finish_node(p, m, NodeKind::Visibility);
}

}  // namespace varn
