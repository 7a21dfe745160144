// The derive input: one struct, enum or union definition with its fields or
// variants.
#include <string>

#include "syntax/parse_items_shared.h"

namespace varn {

namespace {

// Picks the delimiter, the node kind and whether a `name:` must precede each type.
enum class FieldStyle { Named, Unnamed };

// `unsafe` marks an unsafe field, except where it begins a function pointer
// type (`struct S(unsafe fn())`).
bool peek_unsafe_field(const Parser& p) {
  if (!p.peek_keyword("unsafe")) return false;
  // Looks one token further: `unsafe x: u8` marks the field, while in `unsafe extern "C" fn()` the
  // keyword is left for parse_type_node.
  return !p.peek_keyword("fn", 1) && !p.peek_keyword("extern", 1);
}

bool parse_field(Parser& p, FieldStyle style) {
  Marker m = p.start();
  if (!parse_outer_attributes(p) || !parse_visibility(p)) return false;
  if (peek_unsafe_field(p)) p.bump();
  if (style == FieldStyle::Named) {
    // `type: u8` fails here, but `r#type: u8` passes, because a raw identifier is never reserved.
    if (!is_name(p.peek())) return p.fail("field name");
    p.bump();
    if (!p.eat_punct(':')) return p.fail("`:`");
  }
  if (!parse_type_node(p)) return false;
  if (p.eat_punct('=') && !parse_expr(p, ExprContext::Normal)) return false;
  return p.finish(m, NodeKind::Field);
}

// `{ a: A, b: B }` or `(A, B)`: comma-separated fields, trailing comma
// allowed.
bool parse_fields(Parser& p, FieldStyle style) {
  Marker m = p.start();
  bool named = style == FieldStyle::Named;
  if (!p.enter_group(named ? Delimiter::Brace : Delimiter::Paren, named ? "`{`" : "`(`"))
    return false;
  // `{}` and `()` give a node without fields. The test at the top ends a list with a trailing
  // comma, `(A,)`; the one after the field ends `(A)`, which would otherwise fail for want of a
  // comma.
  while (!p.at_end()) {
    if (!parse_field(p, style)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail(named ? "`,` or `}`" : "`,` or `)`");
  }
  if (!p.leave_group()) return false;
  return p.finish(m, named ? NodeKind::FieldsNamed : NodeKind::FieldsUnnamed);
}

bool parse_variant(Parser& p) {
  Marker m = p.start();
  if (!parse_outer_attributes(p) || !parse_visibility(p)) return false;
  if (!is_name(p.peek())) return p.fail("variant name");
  p.bump();
  // A unit variant matches neither delimiter and gets no fields node, which tells `V` from `V()`
  // and `V {}` in the tree.
  if (p.peek_open(Delimiter::Brace) && !parse_fields(p, FieldStyle::Named)) return false;
  if (p.peek_open(Delimiter::Paren) && !parse_fields(p, FieldStyle::Unnamed)) return false;
  // The discriminant comes last, so both `A = 1` and `A(u8) = 1` parse.
  if (p.eat_punct('=') && !parse_expr(p, ExprContext::Normal)) return false;
  return p.finish(m, NodeKind::Variant);
}

bool parse_variants(Parser& p) {
  Marker m = p.start();
  if (!p.enter_group(Delimiter::Brace, "`{`")) return false;
  while (!p.at_end()) {
    if (!parse_variant(p)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `}`");
  }
  if (!p.leave_group()) return false;
  return p.finish(m, NodeKind::Variants);
}

// The where clause stands before braced fields and a unit struct's `;`, but
// after a tuple struct's fields.
bool parse_struct_item_body(Parser& p, bool had_generics) {
  if (p.peek_open(Delimiter::Paren)) {
    if (!parse_fields(p, FieldStyle::Unnamed)) return false;
    // Read before parse_where_clause consumes the keyword. It picks the message: after a clause a
    // `,` could still continue it, but a second `where` could not follow.
    bool had_where = p.peek_keyword("where");
    if (!parse_where_clause(p)) return false;
    if (!p.eat_punct(';')) return p.fail(had_where ? "`,` or `;`" : "`where` or `;`");
    return true;
  }
  bool had_where = p.peek_keyword("where");
  if (!parse_where_clause(p)) return false;
  if (p.peek_open(Delimiter::Brace)) return parse_fields(p, FieldStyle::Named);
  if (p.eat_punct(';')) return true;
  // What may follow: after the generics, `<` no longer.
  return p.fail(had_where      ? "one of `,`, `{`, `;`"
                : had_generics ? "one of `where`, `{`, `(`, `;`"
                               : "one of `<`, `where`, `{`, `(`, `;`");
}

// Body of an enum (`variants` true) or a union (false), neither of which has a tuple or `;` form.
bool parse_braced_body(Parser& p, bool had_generics, bool variants) {
  bool had_where = p.peek_keyword("where");
  if (!parse_where_clause(p)) return false;
  // Tested here rather than left to enter_group, so that the message can list what else could have
  // stood in place of the brace.
  if (!p.peek_open(Delimiter::Brace))
    return p.fail(had_where      ? "`,` or `{`"
                  : had_generics ? "one of `where`, `{`"
                                 : "one of `<`, `where`, `{`");
  return variants ? parse_variants(p) : parse_fields(p, FieldStyle::Named);
}

}  // namespace

bool parse_derive_input_node(Parser& p) {
  // Started before the attributes and visibility so that they become children of the DeriveInput.
  Marker m = p.start();
  if (!parse_outer_attributes(p) || !parse_visibility(p)) return false;
  enum class Kind { Struct, Enum, Union } kind;
  if (p.peek_keyword("struct")) {
    kind = Kind::Struct;
  } else if (p.peek_keyword("enum")) {
    kind = Kind::Enum;
  } else if (p.peek_keyword("union") && p.peek_ident(1)) {
    // `union` is a keyword only here, before the union's name.
    kind = Kind::Union;
  } else {
    return p.fail("one of `struct`, `enum`, `union`");
  }
  p.bump();
  if (!is_name(p.peek())) return p.fail("type name");
  p.bump();
  // Has to be read before parse_generics consumes the `<`. It only shapes error messages: `struct
  // S =` is told that `<` could follow, `struct S<T> =` is not.
  bool had_generics = p.peek_punct('<');
  if (!parse_generics(p)) return false;
  bool body = kind == Kind::Struct ? parse_struct_item_body(p, had_generics)
                                   : parse_braced_body(p, had_generics, kind == Kind::Enum);
  if (!body) return false;
  return p.finish(m, NodeKind::DeriveInput);
}

}  // namespace varn
