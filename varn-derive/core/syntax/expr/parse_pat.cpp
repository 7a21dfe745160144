// Patterns: bindings (`ref mut x @ p`), `_` and `..`, literals and ranges,
// paths with their tuple-struct and struct forms, tuples, slices,
// references, alternatives, macro calls and parentheses.
#include "syntax/expr/parse_expr_internal.h"

namespace varn {

namespace {



bool is_literal(const Token& t) {
  return t.kind == TokenKind::Literal || t.is_ident("true") || t.is_ident("false");
}

bool is_path_keyword(const Token& t) {
  return t.is_ident("self") || t.is_ident("Self") || t.is_ident("super") || t.is_ident("crate");
}

// A `|` between alternatives, not `||` or `|=`.
bool peek_alternative_bar(const Parser& p) {
  return p.peek_punct('|') && !p.peek_op("||") && !p.peek_op("|=");
}

// `..=` or the old `...` (3), or `..` (2), after a range's lower bound.
size_t peek_pattern_range_op(const Parser& p) {
  if (p.peek_op("..=") || p.peek_op("...")) return 3;
  if (p.peek_op("..")) return 2;
  return 0;
}

// Whether a range's upper bound begins at the cursor.
bool range_bound_ahead(const Parser& p) {
  const Token& t = p.peek();
  if (is_literal(t) || p.peek_open(Delimiter::None)) return true;
  if (p.peek_punct('-')) return is_literal(p.peek(1));
  if (p.peek_punct('<') || p.peek_op("::")) return true;
  return t.kind == TokenKind::Ident && !is_reserved_word(t);
}

// `1`, `"s"`, `true`, `-1`.
bool parse_literal_pat(Parser& p) {
  Marker m = p.start();
  if (p.eat_punct('-') && !is_literal(p.peek())) return p.fail("literal after `-`");
  Marker lit = p.start();
  p.bump();
  return p.finish(lit, NodeKind::ExprLit) && p.finish(m, NodeKind::PatLit);
}

// A path, qualified or not; tells whether it was qualified.
bool parse_pat_path(Parser& p, bool& qualified) {
  qualified = p.peek_punct('<');
  if (qualified) {
    if (!parse_qself(p)) return false;
    if (!p.eat_op("::")) return p.fail("`::` after the qualified type");
  }
  return parse_path(p, PathStyle::Expression);
}

bool parse_group_pat(Parser& p, Marker m);

bool parse_range_bound(Parser& p) {
  if (is_literal(p.peek()) || p.peek_punct('-')) return parse_literal_pat(p);
  if (p.peek_open(Delimiter::None)) return parse_group_pat(p, p.start());
  Marker m = p.start();
  bool qualified = false;
  if (!range_bound_ahead(p)) return p.fail("literal or path as the range's bound");
  return parse_pat_path(p, qualified) && p.finish(m, NodeKind::PatPath);
}

// The operator and upper bound of a range whose lower bound is the node
// at `m`; `a..` has none.
bool parse_pat_range_rest(Parser& p, Marker m) {
  size_t len = peek_pattern_range_op(p);
  for (size_t i = 0; i < len; ++i) p.bump();
  if ((len == 3 || range_bound_ahead(p)) && !parse_range_bound(p)) return false;
  return p.finish(m, NodeKind::PatRange);
}

// Comma-separated patterns up to the end of the current group.
bool parse_pattern_list_rest(Parser& p, const char* expected) {
  while (!p.at_end()) {
    if (!parse_pattern(p)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail(expected);
  }
  return true;
}

// `()`, `(p,)`, `(p, q)` and `(..)` are tuples; `(p)` is parenthesised.
bool parse_paren_pat(Parser& p, Marker m) {
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  if (p.at_end()) return p.leave_group() && p.finish(m, NodeKind::PatTuple);
  if (!parse_pattern(p)) return false;
  if (p.at_end()) {
    bool rest = p.last_kind() == NodeKind::PatRest;
    return p.leave_group() && p.finish(m, rest ? NodeKind::PatTuple : NodeKind::PatParen);
  }
  if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  return parse_pattern_list_rest(p, "`,` or `)`") && p.leave_group() &&
         p.finish(m, NodeKind::PatTuple);
}

bool parse_slice_pat(Parser& p, Marker m) {
  return p.enter_group(Delimiter::Bracket, "`[`") && parse_pattern_list_rest(p, "`,` or `]`") &&
         p.leave_group() && p.finish(m, NodeKind::PatSlice);
}

// `[ref] [mut] name [: pat]`, or a tuple field's index with `: pat`.
bool parse_field_pat(Parser& p) {
  Marker m = p.start();
  if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
  bool by_ref = p.eat_keyword("ref");
  bool by_mut = p.eat_keyword("mut");
  const Token& name = p.peek();
  bool index = name.kind == TokenKind::Literal;
  if (index ? (by_ref || by_mut) : (name.kind != TokenKind::Ident || is_reserved_word(name)))
    return p.fail("field name");
  p.bump();
  if (!by_ref && !by_mut && p.peek_punct(':') && !p.peek_op("::")) {
    p.bump();
    if (!parse_pattern(p)) return false;
  } else if (index) {
    return p.fail("`:` after a tuple field's index");
  }
  return p.finish(m, NodeKind::FieldPat);
}

// The braces of `S { a, b: p, .. }`, after the path.
bool parse_struct_pat_body(Parser& p, Marker m) {
  if (!p.enter_group(Delimiter::Brace, "`{`")) return false;
  while (!p.at_end()) {
    if (p.peek_op("..") && !p.peek_op("..=")) {
      p.bump_op("..");
      if (!p.at_end()) return p.fail("`}` after `..`");
      break;
    }
    if (!parse_field_pat(p)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `}`");
  }
  return p.leave_group() && p.finish(m, NodeKind::PatStruct);
}

// The parentheses of a tuple struct pattern or the braces of a struct
// pattern, after the path, finishing the node at `m`.
bool parse_struct_like_pat_rest(Parser& p, Marker m) {
  if (p.peek_open(Delimiter::Paren)) {
    return p.enter_group(Delimiter::Paren, "`(`") && parse_pattern_list_rest(p, "`,` or `)`") &&
           p.leave_group() && p.finish(m, NodeKind::PatTupleStruct);
  }
  return parse_struct_pat_body(p, m);
}

// A pattern fragment from a macro, in an invisible group (with its own
// alternatives, if any); also a literal or expression fragment standing for
// a literal or path pattern. Before parentheses or braces it is a path
// fragment naming a tuple struct or struct, whose groups then stand around
// the Path node.
bool parse_group_pat(Parser& p, Marker m) {
  if (p.peek_open(Delimiter::Paren, 1) || p.peek_open(Delimiter::Brace, 1))
    return parse_grouped_path(p, PathStyle::Expression) && parse_struct_like_pat_rest(p, m);
  if (!p.enter_group(Delimiter::None, "a pattern") || !parse_pattern(p) || !p.leave_group())
    return false;
  return p.finish(m, NodeKind::PatGroup);
}

// A path and what may follow it: a macro's tokens, a tuple struct's
// parentheses, a struct's braces, or a range operator.
bool parse_path_pat(Parser& p, Marker m) {
  bool qualified = false;
  if (!parse_pat_path(p, qualified)) return false;
  const Token& next = p.peek(1);
  if (!qualified && p.peek_punct('!') && next.kind == TokenKind::Open &&
      next.delimiter != Delimiter::None) {
    p.bump();  // !
    p.bump();  // the whole group, unparsed
    return p.finish(m, NodeKind::PatMacro);
  }
  if (p.peek_open(Delimiter::Paren) || p.peek_open(Delimiter::Brace))
    return parse_struct_like_pat_rest(p, m);
  if (!p.finish(m, NodeKind::PatPath)) return false;
  return peek_pattern_range_op(p) == 0 || parse_pat_range_rest(p, m);
}

// `[ref] [mut] name [@ pat]`.
bool parse_ident_pat(Parser& p, Marker m) {
  p.eat_keyword("ref");
  p.eat_keyword("mut");
  const Token& name = p.peek();
  if (name.kind != TokenKind::Ident || is_reserved_word(name)) return p.fail("binding name");
  p.bump();
  if (p.eat_punct('@')) {
    Parser::Level level(p, Parser::Opens::Prefix);
    if (!level.ok() || !parse_pattern_no_alt(p)) return false;
  }
  return p.finish(m, NodeKind::PatIdent);
}

// Two joined punctuation characters `ahead` token trees on.
bool peek_pair(const Parser& p, size_t ahead, char first, char second) {
  return p.peek_punct(first, ahead) && p.peek(ahead).spacing == Spacing::Joint &&
         p.peek_punct(second, ahead + 1);
}

// Whether the name at the cursor continues into a path pattern (rather than
// being a binding): `a::b`, `Some(x)`, `S { .. }`, `m!(…)`, `A..=B`.
bool name_continues_path(const Parser& p) {
  if (is_path_keyword(p.peek())) return true;
  if (peek_pair(p, 1, ':', ':')) return true;
  if (p.peek_open(Delimiter::Paren, 1) || p.peek_open(Delimiter::Brace, 1)) return true;
  if (p.peek_punct('!', 1) && p.peek(2).kind == TokenKind::Open) return true;
  return peek_pair(p, 1, '.', '.');
}

}  // namespace

bool parse_pattern_no_alt(Parser& p) {
  Marker m = p.start();
  const Token& t = p.peek();
  if (p.peek_op("..=") || p.peek_op("...")) {
    for (int i = 0; i < 3; ++i) p.bump();
    return parse_range_bound(p) && p.finish(m, NodeKind::PatRange);
  }
  if (p.peek_op("..")) {
    p.bump_op("..");
    // `..5` is a range; `..` before `,` or the end of a list is the rest.
    bool bound = is_literal(p.peek()) || p.peek_open(Delimiter::None);
    if (bound || (p.peek_punct('-') && is_literal(p.peek(1))))
      return parse_range_bound(p) && p.finish(m, NodeKind::PatRange);
    return p.finish(m, NodeKind::PatRest);
  }
  if (t.is_ident("_") || t.is_punct('_')) {
    p.bump();
    return p.finish(m, NodeKind::PatWild);
  }
  if (p.peek_punct('&')) {
    Parser::Level level(p, Parser::Opens::Prefix);
    if (!level.ok()) return false;
    // One `&` at a time: `&&p` is two references.
    p.bump();
    p.eat_keyword("mut");
    return parse_pattern_no_alt(p) && p.finish(m, NodeKind::PatReference);
  }
  if (p.peek_open(Delimiter::None)) {
    if (!parse_group_pat(p, m)) return false;
    return p.last_kind() != NodeKind::PatGroup || peek_pattern_range_op(p) == 0 || parse_pat_range_rest(p, m);
  }
  if (p.peek_open(Delimiter::Paren)) return parse_paren_pat(p, m);
  if (p.peek_open(Delimiter::Bracket)) return parse_slice_pat(p, m);
  if (is_literal(t) || p.peek_punct('-')) {
    if (!parse_literal_pat(p)) return false;
    return peek_pattern_range_op(p) == 0 || parse_pat_range_rest(p, m);
  }
  if (t.is_ident("ref") || t.is_ident("mut")) return parse_ident_pat(p, m);
  if (t.kind == TokenKind::Ident && (t.raw || !is_reserved_word(t)))
    return name_continues_path(p) ? parse_path_pat(p, m) : parse_ident_pat(p, m);
  if (p.peek_punct('<') || p.peek_op("::")) return parse_path_pat(p, m);
  return p.fail("pattern");
}

bool parse_pattern(Parser& p) {
  Marker m = p.start();
  bool alternatives = peek_alternative_bar(p);
  if (alternatives) p.bump();  // a leading `|`
  if (!parse_pattern_no_alt(p)) return false;
  while (peek_alternative_bar(p)) {
    p.bump();
    alternatives = true;
    if (!parse_pattern_no_alt(p)) return false;
  }
  return !alternatives || p.finish(m, NodeKind::PatOr);
}

}  // namespace varn
