// What the expression, block and pattern parsers share among themselves:
// parse_expr.cpp (operators), parse_expr_primary.cpp (operands),
// parse_block.cpp (blocks, statements, control flow) and parse_pat.cpp.
#pragma once

#include "syntax/parse_items_shared.h"  // is_reserved_word, peek_path_sep, parse_return_type
#include "syntax/parser_internal.h"

namespace varn {

// Restrictions that travel down an expression while it is parsed.
struct ExprFlags {
  // `S { .. }` is not a struct literal: the heads of `if`, `while`, `match`
  // and `for`, where the brace opens the body. Groups lift it.
  bool no_struct = false;
  // At the start of a statement or match arm: a block-like expression
  // (`if`, `match`, a block, a loop, `m! { }`) ends the expression there,
  // as `{ 1 } - 1` is two statements. Only `.` and `?` may still follow it.
  bool stmt = false;

  // The flags for everything after the first operand.
  ExprFlags inner() const {
    ExprFlags f = *this;
    f.stmt = false;
    return f;
  }
  static ExprFlags no_struct_head() {
    ExprFlags f;
    f.no_struct = true;
    return f;
  }
  static ExprFlags statement() {
    ExprFlags f;
    f.stmt = true;
    return f;
  }
};

// Binding strength of the binary operators, weakest first; `as` binds
// tightest of all.
enum BinaryPrec : int {
  kPrecOr = 1,   // ||
  kPrecAnd,      // &&
  kPrecCompare,  // == != < > <= >=, which do not chain
  kPrecBitOr,    // |
  kPrecBitXor,   // ^
  kPrecBitAnd,   // &
  kPrecShift,    // << >>
  kPrecAdd,      // + -
  kPrecMul,      // * / %
  kPrecCast,     // as
};

// parse_expr.cpp
// A whole expression: assignment, ranges and everything tighter.
bool parse_expr_with(Parser& p, ExprFlags f);
// Binary operators from `min_prec` up, over prefix and postfix forms.
bool parse_binary_expr(Parser& p, int min_prec, ExprFlags f);
// The parenthesised, comma-separated expressions of a call or method call.
bool parse_call_args(Parser& p);
// Whether the token at the cursor can begin an expression (for the optional
// operands of `return`, `break`, `yield` and of ranges).
bool can_begin_expr(const Parser& p, ExprFlags f);
// Whether the node just finished ends a statement by itself (see ExprFlags).
bool last_is_block_like(Parser& p);
// Whether the node just finished is a macro's fragment (an ExprGroup) holding
// a block-like expression: as a whole statement or match arm body it needs
// no `;` or `,` after it, though as an operand it never ends a statement.
bool last_is_block_like_fragment(Parser& p);

// parse_expr_primary.cpp
// An operand: a literal, path, group, block, closure, control-flow or
// keyword expression. Outer attributes already parsed since `m` become its
// first children.
bool parse_primary_expr(Parser& p, Marker m, ExprFlags f);
// The qualifiers a closure may begin with, in their order.
constexpr const char* kClosureQualifiers[] = {"const", "static", "async", "move"};
// Whether a closure begins `ahead` tokens on: `|`, or its qualifiers and
// then `|`.
inline bool closure_ahead(const Lookahead& p, size_t ahead) {
  for (const char* word : kClosureQualifiers)
    if (p.peek_keyword(word, ahead)) ++ahead;
  return p.peek_punct('|', ahead);
}
// `{ ... }` as an expression node (ExprBlock), its label already pending.
bool parse_block_expr(Parser& p, Marker m);
// A keyword that begins an expression (`if`, `match`, `break`, `true`…).
bool is_expr_keyword(const Token& t);

// parse_block.cpp
bool parse_if_expr(Parser& p, Marker m);
bool parse_match_expr(Parser& p, Marker m);
bool parse_loop_expr(Parser& p, Marker m);
bool parse_while_expr(Parser& p, Marker m);
bool parse_for_expr(Parser& p, Marker m);

// parse_pat.cpp
// A pattern without top-level `|` alternatives (closure parameters, the
// operand of `&` and of `@`).
bool parse_pattern_no_alt(Parser& p);

}  // namespace varn
