// Generic parameters, where clauses, higher-ranked binders and bounds.
#include "syntax/parse_items_shared.h"

namespace varn {

namespace {

// `'b + 'c`, after the `:` of a lifetime parameter or predicate.
bool parse_lifetime_bounds(Parser& p) {
  // No bounds and a trailing `+` both pass: `'a:` never enters the loop, and `'b +` leaves it
  // after the `+`. Any other token there is left for the caller to judge.
  while (p.peek_lifetime()) {
    if (!parse_lifetime(p)) return false;
    if (!p.eat_punct('+')) break;
  }
  return true;
}

// `m` was started before the parameter's attributes, so finishing at it puts them inside the
// LifetimeParam; the const and type variants below rely on the same.
bool parse_lifetime_param_rest(Parser& p, Marker m) {
  if (!parse_lifetime(p)) return false;
  if (p.eat_punct(':') && !parse_lifetime_bounds(p)) return false;
  return p.finish(m, NodeKind::LifetimeParam);
}

bool parse_const_param_rest(Parser& p, Marker m) {
  p.bump();  // `const`
  if (!is_name(p.peek())) return p.fail("const parameter name");
  p.bump();
  if (!p.eat_punct(':')) return p.fail("`:`");
  if (!parse_type_node(p)) return false;
  if (p.eat_punct('=') && !parse_expr(p, ExprContext::ConstArg)) return false;
  return p.finish(m, NodeKind::ConstParam);
}

bool parse_type_param_rest(Parser& p, Marker m) {
  p.bump();  // the name
  // Bounds come before the default, as in `T: A = B`. parse_bounds accepts an empty list, so `T:`
  // alone passes.
  if (p.eat_punct(':') && !parse_bounds(p)) return false;
  if (p.eat_punct('=') && !parse_type_node(p)) return false;
  return p.finish(m, NodeKind::TypeParam);
}

bool parse_generic_param(Parser& p) {
  Marker m = p.start();
  if (!parse_outer_attributes(p)) return false;
  if (p.peek_lifetime()) return parse_lifetime_param_rest(p, m);
  if (p.peek_keyword("const")) return parse_const_param_rest(p, m);
  if (is_name(p.peek())) return parse_type_param_rest(p, m);
  return p.fail("generic parameter");
}

// `(param [,])* >` after the `<`, for a parameter list and a binder alike.
bool parse_param_list_rest(Parser& p) {
  // `<>` gives an empty list, and `<T,>` ends here after its comma, while `<,>` fails in
  // parse_generic_param.
  while (!p.peek_punct('>')) {
    if (!parse_generic_param(p)) return false;
    if (p.eat_punct(',')) continue;
    if (!p.peek_punct('>')) return p.fail("`,` or `>`");
  }
  p.bump();
  return true;
}

// `~const`, `const`, `async`, then `?` or `!`, each at most once.
bool parse_bound_modifiers(Parser& p, bool* any) {
  TokenIndex before = p.position();
  if (p.eat_punct('~') && !p.eat_keyword("const")) return p.fail("`const` after `~`");
  // An unmoved position means there was no `~`; without this test `~const const Tr` would pass.
  if (p.position() == before) p.eat_keyword("const");
  // `async` is a modifier before the rest of a bound, else a trait's name
  // (`T: async + Send` in 2015 code).
  if (p.peek_keyword("async") && peek_bound_start(p, 1)) p.bump();
  if (!p.eat_punct('?')) p.eat_punct('!');
  *any = p.position() != before;
  return true;
}

// Modifiers and binder come in either order (`?for<'a> Tr`, `for<'a> ?Tr`).
bool parse_trait_bound_body(Parser& p) {
  bool modifiers = false;
  if (!parse_bound_modifiers(p, &modifiers)) return false;
  if (p.peek_keyword("for")) {
    if (!parse_bound_lifetimes(p)) return false;
    bool after = false;
    // Modifiers are read after the binder only if none stood before it: in `?for<'a> ?Tr` the
    // second `?` is left for parse_grouped_path, which fails on it.
    if (!modifiers && !parse_bound_modifiers(p, &after)) return false;
  }
  // A macro's path (or path-like type) fragment arrives in an invisible
  // group: `T: $b`, `?$b`, `for<'a> $b`.
  return parse_grouped_path(p, PathStyle::Type);
}

bool parse_trait_bound(Parser& p) {
  Marker m = p.start();
  if (p.peek_open(Delimiter::Paren)) {
    if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
    if (!parse_trait_bound_body(p)) return false;
    // Only one bound fits in the parentheses: for `(A + B)` the body stops after `A`, and the `+`
    // left over fails here.
    if (!p.at_end()) return p.fail("`)`");
    if (!p.leave_group()) return false;
  } else if (!parse_trait_bound_body(p)) {
    return false;
  }
  return p.finish(m, NodeKind::TraitBound);
}

// `use<'a, T>`: the generic parameters an opaque type captures.
VARN_OUT_OF_LINE bool parse_precise_capture(Parser& p) {
  Marker m = p.start();
  p.bump();  // `use`
  if (!p.eat_punct('<')) return p.fail("`<`");
  // `use<>` and a trailing comma pass. `Self` counts as a name here, since is_reserved_word leaves
  // the path keywords out.
  while (!p.peek_punct('>')) {
    if (p.peek_lifetime()) {
      if (!parse_lifetime(p)) return false;
    } else if (is_name(p.peek())) {
      p.bump();
    } else {
      return p.fail("lifetime or generic parameter name");
    }
    if (p.eat_punct(',')) continue;
    if (!p.peek_punct('>')) return p.fail("`,` or `>`");
  }
  p.bump();
  return p.finish(m, NodeKind::PreciseCapture);
}

// False at `{` and `;`, which is how parse_where_clause finds its end before a body or a closing
// `;`.
bool peek_predicate_start(const Parser& p) {
  return p.peek_lifetime() || p.peek_keyword("for") || peek_type_start(p);
}

}  // namespace

bool parse_bound(Parser& p) {
  // Lifetimes go first because one may come in an invisible group, which parse_lifetime unwraps
  // but parse_trait_bound would read as a path.
  if (p.peek_lifetime()) return parse_lifetime(p);
  if (p.peek_keyword("use") && p.peek_punct('<', 1)) return parse_precise_capture(p);
  if (!peek_bound_start(p)) return p.fail("bound");
  return parse_trait_bound(p);
}

// Succeeds on no bounds at all and after a trailing `+`, so a caller that needs at least one must
// test peek_bound_start itself, as parse_bounds_for does.
bool parse_bounds(Parser& p) {
  while (peek_bound_start(p)) {
    if (!parse_bound(p)) return false;
    if (!p.eat_punct('+')) break;
  }
  return true;
}

bool parse_trait_bound_after_binder(Parser& p, Marker m) {
  bool modifiers = false;
  if (!parse_bound_modifiers(p, &modifiers)) return false;
  if (!parse_grouped_path(p, PathStyle::Type)) return false;
  return p.finish(m, NodeKind::TraitBound);
}

bool parse_bound_lifetimes(Parser& p) {
  // A parameter's bounds can hold another binder, so this can recurse; the level is claimed before
  // any token is read, and a refusal ends the parse.
  Parser::Level level(p, Parser::Opens::Bracket);
  if (!level.ok()) return false;
  Marker m = p.start();
  if (!p.eat_keyword("for")) return p.fail("`for`");
  if (!p.eat_punct('<')) return p.fail("`<`");
  if (!parse_param_list_rest(p)) return false;
  return p.finish(m, NodeKind::BoundLifetimes);
}

bool parse_generics(Parser& p) {
  // No `<` means success without a Generics node, while `<>` yields an empty one.
  if (!p.peek_punct('<')) return true;
  Parser::Level level(p, Parser::Opens::Bracket);
  if (!level.ok()) return false;
  Marker m = p.start();
  p.bump();
  if (!parse_param_list_rest(p)) return false;
  return p.finish(m, NodeKind::Generics);
}

bool parse_where_predicate_node(Parser& p) {
  Marker m = p.start();
  // `'a: 'b` bounds a lifetime; `'a + Tr: Send`, a type that starts with one.
  if (p.peek_lifetime() && !peek_lifetime_then_plus(p)) {
    if (!parse_lifetime(p)) return false;
    if (!p.eat_punct(':')) return p.fail("`:`");
    if (!parse_lifetime_bounds(p)) return false;
    return p.finish(m, NodeKind::LifetimePredicate);
  }
  if (p.peek_keyword("for") && !parse_bound_lifetimes(p)) return false;
  if (!parse_type_node(p)) return false;
  if (!p.eat_punct(':')) return p.fail("`:`");
  if (!parse_bounds(p)) return false;
  return p.finish(m, NodeKind::TypePredicate);
}

bool parse_where_clause(Parser& p) {
  if (!p.peek_keyword("where")) return true;
  Marker m = p.start();
  p.bump();
  // `where` with no predicates and a trailing comma are both accepted. A missing comma only ends
  // the clause; the caller then reports the unexpected token.
  while (peek_predicate_start(p)) {
    if (!parse_where_predicate_node(p)) return false;
    if (!p.eat_punct(',')) break;
  }
  return p.finish(m, NodeKind::WhereClause);
}

}  // namespace varn
