// Lifetimes, paths, qualified selves and generic arguments.
#include "syntax/parse_items_shared.h"

namespace varn {

namespace {

bool is_segment_name(const Token& t, PathStyle style) {
  if (t.kind != TokenKind::Ident) return false;
  // Attribute paths may use keywords (`#[unsafe(no_mangle)]`); nothing else
  // is parsed with this style that a keyword could confuse.
  if (style == PathStyle::Module) return true;
  return is_name(t);
}

VARN_OUT_OF_LINE bool parse_paren_args(Parser& p) {
  Marker m = p.start();
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  while (!p.at_end()) {
    if (!parse_type_node(p)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  }
  if (!p.leave_group()) return false;
  if (p.peek_op("->") && !parse_return_type(p)) return false;
  return p.finish(m, NodeKind::ParenArgs);
}

bool parse_segment(Parser& p, PathStyle style) {
  if (!is_segment_name(p.peek(), style)) return p.fail("identifier");
  Marker m = p.start();
  p.bump();
  bool turbofish = peek_path_sep(p) && p.peek_punct('<', 2);
  if (style == PathStyle::Type && p.peek_punct('<')) {
    if (!parse_angle_args(p)) return false;
  } else if (style != PathStyle::Module && turbofish) {
    p.bump_op("::");
    if (!parse_angle_args(p)) return false;
  } else if (style == PathStyle::Type && p.peek_open(Delimiter::Paren)) {
    if (!parse_paren_args(p)) return false;
  }
  return p.finish(m, NodeKind::PathSegment);
}

// Whether the next generic argument binds an associated item: `Name =`,
// `Name:`, `Name<...> =` or `Name<...>:`. Which one it is shows only after
// the name's own arguments, so this scans the tokens rather than parsing
// twice, which nested arguments would make exponential. The scan stops at
// the end of the enclosing group and gives up past the nesting bound, where
// the parse proper reports the error.
VARN_OUT_OF_LINE bool assoc_binding_ahead(Parser& p) {
  Lookahead look = p.look();
  if (!look.peek_ident()) return false;
  look = look.skip(1);
  if (look.peek_punct('<')) {
    int depth = 0;
    bool after_minus = false;  // the `>` of `->` closes nothing
    while (!look.at_end()) {
      const Token& t = look.peek();
      look = look.skip(1);
      const bool arrow = t.is_punct('>') && after_minus;
      after_minus = t.is_punct('-') && t.spacing == Spacing::Joint;
      if (t.kind == TokenKind::Open) continue;  // the whole group
      if (t.is_punct('<') && ++depth > kMaxNesting) return false;
      if (t.is_punct('>') && !arrow && --depth == 0) break;
    }
    if (depth != 0) return false;
  }
  const Token& t = look.peek();
  const bool joined_to_next = t.spacing == Spacing::Joint;
  if (t.is_punct('=')) return !(joined_to_next && (look.peek_punct('=', 1) || look.peek_punct('>', 1)));
  if (t.is_punct(':')) return !(joined_to_next && look.peek_punct(':', 1));
  return false;
}

// The value of `Name = value` is a constant when it starts like one.
bool peek_const_value(const Parser& p) {
  const Token& t = p.peek();
  return t.kind == TokenKind::Literal || t.is_punct('-') || t.is_open(Delimiter::Brace) ||
         t.is_ident("true") || t.is_ident("false");
}

// A generic argument in an invisible group: a macro's type fragment, or a
// literal, expression or block fragment standing for a const argument. Only
// the contents tell which, so the group is tried as a type first (a lone
// path such as `N` stays a type, as it would written out) and then as an
// expression; the parser remembers the answer, so that a backtrack further
// out never tries the same group twice.
VARN_OUT_OF_LINE bool parse_group_arg(Parser& p) {
  TokenIndex open = p.position();
  switch (p.group_content(open)) {
    case Parser::GroupContent::Type:
      return parse_type_node(p);
    case Parser::GroupContent::Expression:
      return parse_expr(p, ExprContext::ConstArg);
    case Parser::GroupContent::Unknown:
      break;
  }
  Parser::Checkpoint before = p.save();
  if (parse_type_node(p)) {
    p.remember_group_content(open, Parser::GroupContent::Type);
    return true;
  }
  p.restore(before);
  p.remember_group_content(open, Parser::GroupContent::Expression);
  return parse_expr(p, ExprContext::ConstArg);
}

VARN_OUT_OF_LINE bool parse_assoc_binding(Parser& p) {
  Marker m = p.start();
  p.bump();
  if (p.peek_punct('<') && !parse_angle_args(p)) return false;
  if (p.eat_punct(':')) {
    if (!parse_bounds(p)) return false;
    return p.finish(m, NodeKind::Constraint);
  }
  p.bump();  // `=`, as assoc_binding_ahead found
  if (p.peek_open(Delimiter::None)) {
    if (!parse_group_arg(p)) return false;
    bool type = is_type_kind(*p.last_kind());
    return p.finish(m, type ? NodeKind::AssocType : NodeKind::AssocConst);
  }
  if (peek_const_value(p)) {
    if (!parse_expr(p, ExprContext::ConstArg)) return false;
    return p.finish(m, NodeKind::AssocConst);
  }
  if (!parse_type_node(p)) return false;
  return p.finish(m, NodeKind::AssocType);
}

bool parse_generic_arg(Parser& p) {
  // `Vec<'a>` passes a lifetime; `Box<'a + Tr>`, a type that starts with one.
  if (p.peek_lifetime() && !peek_lifetime_then_plus(p)) return parse_lifetime(p);
  if (p.peek_open(Delimiter::None)) return parse_group_arg(p);
  if (peek_const_value(p)) return parse_expr(p, ExprContext::ConstArg);
  if (assoc_binding_ahead(p)) return parse_assoc_binding(p);
  return parse_type_node(p);
}

}  // namespace

bool parse_lifetime(Parser& p) {
  if (!p.peek_lifetime()) return p.fail("lifetime");
  Marker m = p.start();
  bool grouped = p.peek_open(Delimiter::None);
  if (grouped && !p.enter_group(Delimiter::None, "lifetime")) return false;
  p.bump();
  p.bump();
  if (grouped && !p.leave_group()) return false;
  return p.finish(m, NodeKind::Lifetime);
}

bool parse_path(Parser& p, PathStyle style) {
  Marker m = p.start();
  if (peek_path_sep(p)) p.bump_op("::");
  for (;;) {
    if (!parse_segment(p, style)) return false;
    if (!peek_path_sep(p)) break;
    p.bump_op("::");
  }
  return p.finish(m, NodeKind::Path);
}

bool parse_grouped_path(Parser& p, PathStyle style) {
  int open = 0;
  for (; p.peek_open(Delimiter::None); ++open)
    if (!p.enter_group(Delimiter::None, "a path")) return false;
  if (!parse_path(p, style)) return false;
  for (; open > 0; --open)
    if (!p.leave_group()) return false;
  return true;
}

bool parse_qself(Parser& p) {
  Parser::Level level(p, Parser::Opens::Bracket);
  if (!level.ok()) return false;
  Marker m = p.start();
  if (!p.eat_punct('<')) return p.fail("`<`");
  if (!parse_type_node(p)) return false;
  if (p.eat_keyword("as") && !parse_grouped_path(p, PathStyle::Type)) return false;
  if (!p.eat_punct('>')) return p.fail("`as` or `>`");
  return p.finish(m, NodeKind::QSelf);
}

bool parse_angle_args(Parser& p) {
  Parser::Level level(p, Parser::Opens::Bracket);
  if (!level.ok()) return false;
  Marker m = p.start();
  if (!p.eat_punct('<')) return p.fail("`<`");
  while (!p.peek_punct('>')) {
    if (!parse_generic_arg(p)) return false;
    if (p.eat_punct(',')) continue;
    if (!p.peek_punct('>')) return p.fail("`,` or `>`");
  }
  p.bump();
  return p.finish(m, NodeKind::AngleArgs);
}

}  // namespace varn
