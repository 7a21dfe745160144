// Types: every form a field, a generic argument or a bound can hold.
#include "syntax/parse_items_shared.h"

namespace varn {

namespace {

// `impl` and `dyn` take a whole `+` list, except where a `+` would be
// ambiguous (after `&`, `*const`, `as`), where they take one bound.
bool parse_bounds_for(Parser& p, TypeContext ctx) {
  if (!peek_bound_start(p)) return p.fail("trait bound");
  return ctx == TypeContext::Full ? parse_bounds(p) : parse_bound(p);
}

// After a type's first bound: `+ more`, for a trait object of old editions
// (`Box<Error + Send>`), finished at `m`.
bool parse_bare_object_rest(Parser& p, Marker m) {
  p.bump();  // `+`
  if (!parse_bounds(p)) return false;
  return p.finish(m, NodeKind::TypeTraitObject);
}

// A bare trait object of old editions whose first bound is a lifetime or a
// `?` bound, `'a + Tr` or `?Sized + Tr`: the bounds as `dyn` takes them,
// the whole list in a full type and one bound where a `+` would be
// ambiguous. (rustc parses a `?` bound here and refuses it later, in every
// edition; the derive leaves that refusal to rustc.)
VARN_OUT_OF_LINE bool parse_bare_object_type(Parser& p, TypeContext ctx) {
  Marker m = p.start();
  if (!parse_bound(p)) return false;
  if (ctx == TypeContext::Full && p.peek_punct('+')) return parse_bare_object_rest(p, m);
  return p.finish(m, NodeKind::TypeTraitObject);
}

// `(...)`: unit, tuple, parenthesised type, or the parenthesised first bound
// of a bare trait object `(Tr) + Send`, which the `+` after the group tells.
VARN_OUT_OF_LINE bool parse_paren_type(Parser& p, TypeContext ctx) {
  Marker m = p.start();
  if (ctx == TypeContext::Full && p.peek_punct('+', 1)) {
    if (!parse_bound(p)) return false;
    return parse_bare_object_rest(p, m);
  }
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  if (p.at_end()) {
    if (!p.leave_group()) return false;
    return p.finish(m, NodeKind::TypeTuple);
  }
  if (!parse_type_node(p)) return false;
  if (p.at_end()) {
    if (!p.leave_group()) return false;
    return p.finish(m, NodeKind::TypeParen);
  }
  if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  while (!p.at_end()) {
    if (!parse_type_node(p)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  }
  if (!p.leave_group()) return false;
  return p.finish(m, NodeKind::TypeTuple);
}

// `[T]` or `[T; N]`.
VARN_OUT_OF_LINE bool parse_bracket_type(Parser& p) {
  Marker m = p.start();
  if (!p.enter_group(Delimiter::Bracket, "`[`")) return false;
  if (!parse_type_node(p)) return false;
  NodeKind kind = NodeKind::TypeSlice;
  if (p.eat_punct(';')) {
    if (!parse_expr(p, ExprContext::Normal)) return false;
    kind = NodeKind::TypeArray;
  }
  if (!p.at_end()) return p.fail(kind == NodeKind::TypeSlice ? "`;` or `]`" : "`]`");
  if (!p.leave_group()) return false;
  return p.finish(m, kind);
}

// A type that a macro substituted, in an invisible group; before a `+`,
// a path fragment that begins a bare trait object (`$p + Send`).
VARN_OUT_OF_LINE bool parse_type_group(Parser& p, TypeContext ctx) {
  Marker m = p.start();
  if (ctx == TypeContext::Full && p.peek_punct('+', 1)) {
    if (!parse_bound(p)) return false;
    return parse_bare_object_rest(p, m);
  }
  if (!p.enter_group(Delimiter::None, "a type")) return false;
  if (!parse_type_node(p)) return false;
  if (!p.leave_group()) return false;
  return p.finish(m, NodeKind::TypeGroup);
}

VARN_OUT_OF_LINE bool parse_pointer_type(Parser& p) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  Marker m = p.start();
  p.bump();  // `*`
  if (!p.eat_keyword("const") && !p.eat_keyword("mut")) return p.fail("`const` or `mut`");
  if (!parse_type_node(p, TypeContext::NoBounds)) return false;
  return p.finish(m, NodeKind::TypePtr);
}

// `&'a mut T`; `&&T` arrives as two `&` and so nests naturally.
VARN_OUT_OF_LINE bool parse_reference_type(Parser& p) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  Marker m = p.start();
  p.bump();  // `&`
  if (p.peek_lifetime() && !parse_lifetime(p)) return false;
  p.eat_keyword("mut");
  if (!parse_type_node(p, TypeContext::NoBounds)) return false;
  return p.finish(m, NodeKind::TypeReference);
}

VARN_OUT_OF_LINE bool parse_single_token_type(Parser& p, NodeKind kind) {
  Marker m = p.start();
  p.bump();
  return p.finish(m, kind);
}

// One parameter of a function pointer, or its closing `...`.
bool parse_bare_fn_param(Parser& p, bool* variadic) {
  Marker m = p.start();
  if (!parse_outer_attributes(p)) return false;
  const Token& t = p.peek();
  if ((is_name(t) || t.is_ident("_") || t.is_punct('_')) && peek_single_colon(p, 1)) {
    p.bump();
    p.bump();
  }
  if (p.peek_op("...")) {
    p.bump_op("...");
    p.eat_punct(',');
    *variadic = true;
    return p.finish(m, NodeKind::Variadic);
  }
  if (!parse_type_node(p)) return false;
  return p.finish(m, NodeKind::BareFnArg);
}

// A macro's literal fragment naming the ABI, `extern $abi fn()`: an
// invisible group holding one literal.
bool abi_fragment_ahead(Parser& p) {
  if (!p.peek_open(Delimiter::None)) return false;
  const Lookahead inside = p.look().group();
  return inside.peek().kind == TokenKind::Literal && inside.skip(1).at_end();
}

// `unsafe extern "C" fn(A, b: B, ...) -> R`, finished at `m`, where a
// `for<...>` binder may already stand.
VARN_OUT_OF_LINE bool parse_bare_fn_rest(Parser& p, Marker m) {
  p.eat_keyword("unsafe");
  if (p.peek_keyword("extern")) {
    Marker abi = p.start();
    p.bump();
    if (p.peek().kind == TokenKind::Literal || abi_fragment_ahead(p)) p.bump();
    if (!p.finish(abi, NodeKind::Abi)) return false;
  }
  if (!p.eat_keyword("fn")) return p.fail("`fn`");
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  bool variadic = false;
  while (!p.at_end()) {
    if (!parse_bare_fn_param(p, &variadic)) return false;
    if (p.at_end()) break;
    if (variadic) return p.fail("`)` after `...`");
    if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  }
  if (!p.leave_group()) return false;
  if (p.peek_op("->") && !parse_return_type(p)) return false;
  return p.finish(m, NodeKind::TypeBareFn);
}

bool peek_bare_fn_after_binder(const Parser& p) {
  return p.peek_keyword("fn") || p.peek_keyword("unsafe") || p.peek_keyword("extern");
}

// `for<'a>` starts a function pointer or, in old editions, a bare trait
// object `for<'a> Fn(&'a u8)`.
VARN_OUT_OF_LINE bool parse_for_type(Parser& p, TypeContext ctx) {
  Marker m = p.start();
  if (!parse_bound_lifetimes(p)) return false;
  if (peek_bare_fn_after_binder(p)) return parse_bare_fn_rest(p, m);
  if (!parse_trait_bound_after_binder(p, m)) return false;
  if (ctx == TypeContext::Full && p.peek_punct('+')) return parse_bare_object_rest(p, m);
  return p.finish(m, NodeKind::TypeTraitObject);
}

VARN_OUT_OF_LINE bool parse_keyword_bounds_type(Parser& p, TypeContext ctx, NodeKind kind) {
  Marker m = p.start();
  p.bump();  // `impl` or `dyn`
  if (!parse_bounds_for(p, ctx)) return false;
  return p.finish(m, kind);
}

// Whether the `dyn` at the cursor begins a trait object: a bound follows it.
// Else it is a name, as in 2015 code: the type `dyn`, the path `dyn<T>`, the
// macro call `dyn!(…)`.
bool peek_dyn_bound(const Parser& p) {
  if (p.peek_punct('!', 1) && p.peek(2).kind == TokenKind::Open) return false;
  return peek_bound_start(p, 1);
}

// `<T as Tr>::X`: the `::` after the qualified self belongs to the type.
VARN_OUT_OF_LINE bool parse_qualified_path_type(Parser& p) {
  Marker m = p.start();
  if (!parse_qself(p)) return false;
  if (!peek_path_sep(p)) return p.fail("`::`");
  p.bump_op("::");
  if (!parse_path(p, PathStyle::Type)) return false;
  return p.finish(m, NodeKind::TypePath);
}

// A path, a macro call `m!(...)`, or the first bound of a bare trait object.
VARN_OUT_OF_LINE bool parse_path_type(Parser& p, TypeContext ctx) {
  Marker m = p.start();
  if (!parse_path(p, PathStyle::Type)) return false;
  if (p.peek_punct('!') && p.peek(1).kind == TokenKind::Open) {
    p.bump();
    p.bump_group_raw();
    return p.finish(m, NodeKind::TypeMacro);
  }
  if (ctx == TypeContext::Full && p.peek_punct('+')) {
    // The path already parsed becomes the trait bound, so nothing is
    // parsed twice.
    if (!p.finish(m, NodeKind::TraitBound)) return false;
    return parse_bare_object_rest(p, m);
  }
  return p.finish(m, NodeKind::TypePath);
}

}  // namespace

bool parse_return_type(Parser& p) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  Marker m = p.start();
  if (!p.eat_op("->")) return p.fail("`->`");
  if (!parse_type_node(p, TypeContext::NoBounds)) return false;
  return p.finish(m, NodeKind::ReturnType);
}

bool parse_type_node(Parser& p, TypeContext ctx) {
  const Token& t = p.peek();
  if (t.is_open(Delimiter::Paren)) return parse_paren_type(p, ctx);
  if (t.is_open(Delimiter::Bracket)) return parse_bracket_type(p);
  if (t.is_open(Delimiter::None)) return parse_type_group(p, ctx);
  if (t.is_punct('!')) return parse_single_token_type(p, NodeKind::TypeNever);
  if (t.is_punct('*')) return parse_pointer_type(p);
  if (t.is_punct('&')) return parse_reference_type(p);
  if (t.is_punct('<')) return parse_qualified_path_type(p);
  if (t.is_ident("_") || t.is_punct('_')) return parse_single_token_type(p, NodeKind::TypeInfer);
  if (t.is_ident("fn") || t.is_ident("unsafe") || t.is_ident("extern"))
    return parse_bare_fn_rest(p, p.start());
  if (t.is_ident("for")) return parse_for_type(p, ctx);
  if (t.is_ident("impl")) return parse_keyword_bounds_type(p, ctx, NodeKind::TypeImplTrait);
  if (t.is_ident("dyn") && peek_dyn_bound(p))
    return parse_keyword_bounds_type(p, ctx, NodeKind::TypeTraitObject);
  if (peek_path_start(p)) return parse_path_type(p, ctx);
  // A lone lifetime is no type: only one that a `+` follows begins a trait
  // object. Where the `+` cannot continue the type (`&'b 'a + Tr`) the
  // object is the lifetime alone and the `+` is left to what encloses it,
  // as rustc parses it. (Sought after paths, which no `'` or `?` begins,
  // since paths are the common case.)
  if (t.is_punct('?') || peek_lifetime_then_plus(p)) return parse_bare_object_type(p, ctx);
  return p.fail("type");
}

}  // namespace varn
