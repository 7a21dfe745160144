// Expressions by precedence: assignment, ranges, binary operators and
// casts, prefix operators and the postfix forms (calls, fields, methods,
// indexing, `?`, `.await`). Operands are in parse_expr_primary.cpp.
//
// Operators arrive as single punctuation tokens, so `<<=` is `<` `<` `=`
// joined; every operator test reads the longest spelling first.
#include <cstring>
#include <optional>
#include <vector>

#include "syntax/expr/parse_expr_internal.h"
#include "syntax/nodes.h"
#include "syntax/parser.h"

namespace varn {

namespace {

struct BinaryOp {
  int prec;
  size_t len;  // punctuation tokens, or 1 for `as`
};

// The binary operator at the cursor. Assignments, ranges and `=>` are not
// binary operators here: they end the operand chain.
std::optional<BinaryOp> peek_binary_op(const Parser& p) {
  if (p.peek_keyword("as")) return BinaryOp{kPrecCast, 1};
  if (p.peek().kind != TokenKind::Punct) return std::nullopt;
  struct Entry {
    const char* op;
    int prec;  // 0: ends the chain
  };
  static const Entry kOps[] = {
      {"<<=", 0},          {">>=", 0},          {"..", 0},           {"=>", 0},
      {"==", kPrecCompare}, {"!=", kPrecCompare}, {"<=", kPrecCompare}, {">=", kPrecCompare},
      {"&&", kPrecAnd},    {"||", kPrecOr},     {"+=", 0},           {"-=", 0},
      {"*=", 0},           {"/=", 0},           {"%=", 0},           {"^=", 0},
      {"&=", 0},           {"|=", 0},           {"<<", kPrecShift},  {">>", kPrecShift},
      {"<", kPrecCompare},  {">", kPrecCompare},  {"+", kPrecAdd},     {"-", kPrecAdd},
      {"*", kPrecMul},     {"/", kPrecMul},     {"%", kPrecMul},     {"^", kPrecBitXor},
      {"&", kPrecBitAnd},  {"|", kPrecBitOr},
  };
  for (const Entry& e : kOps) {
    if (!p.peek_op(e.op)) continue;
    if (e.prec == 0) return std::nullopt;
    return BinaryOp{e.prec, std::strlen(e.op)};
  }
  return std::nullopt;
}

// The length of the assignment operator at the cursor, 0 if there is none.
size_t peek_assign_op(const Parser& p) {
  static const char* const kCompound[] = {"<<=", ">>=", "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|="};
  for (const char* op : kCompound)
    if (p.peek_op(op)) return std::strlen(op);
  if (p.peek_punct('=') && !p.peek_op("==") && !p.peek_op("=>")) return 1;
  return 0;
}

// `..=` (3) or `..` (2); `...` is no expression operator (0).
size_t peek_range_op(const Parser& p) {
  if (p.peek_op("...")) return 0;
  if (p.peek_op("..=")) return 3;
  if (p.peek_op("..")) return 2;
  return 0;
}

void bump_n(Parser& p, size_t n) {
  for (size_t i = 0; i < n; ++i) p.bump();
}

bool ends_statement(Parser& p, ExprFlags f) { return f.stmt && last_is_block_like(p); }

// The range operator of `op_len` tokens at the cursor and the range's end
// (everything that binds tighter), finishing the range begun at `m`.
VARN_OUT_OF_LINE bool parse_expr_range_rest(Parser& p, Marker m, size_t op_len, ExprFlags f) {
  bump_n(p, op_len);
  if ((op_len == 3 || can_begin_expr(p, f)) && !parse_binary_expr(p, kPrecOr, f.inner())) return false;
  return p.finish(m, NodeKind::ExprRange);
}

// The assignment operator of `op_len` tokens at the cursor and its right
// side, after the left side just parsed. Right-associative: `a = b = c` is
// `a = (b = c)`.
VARN_OUT_OF_LINE bool parse_assignment_rest(Parser& p, size_t op_len, ExprFlags f) {
  Marker m = p.wrap_last();
  bump_n(p, op_len);
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok() || !parse_expr_with(p, f.inner())) return false;
  return p.finish(m, op_len == 1 ? NodeKind::ExprAssign : NodeKind::ExprBinary);
}

bool parse_unary_expr(Parser& p, ExprFlags f);

// Everything after `.`: `.await`, a field or tuple index, a method call.
VARN_OUT_OF_LINE bool parse_dot_suffix(Parser& p) {
  Marker m = p.wrap_last();
  p.bump();  // .
  if (p.peek_keyword("await")) {
    p.bump();
    return p.finish(m, NodeKind::ExprAwait);
  }
  const Token& t = p.peek();
  // `x.0.1` arrives as `x`, `.`, and the float literal `0.1`: that one
  // token names the nested field.
  if (t.kind == TokenKind::Literal && !t.text.empty() && t.text[0] >= '0' && t.text[0] <= '9') {
    p.bump();
    return p.finish(m, NodeKind::ExprField);
  }
  if (t.kind != TokenKind::Ident || is_reserved_word(t)) return p.fail("field or method name after `.`");
  p.bump();
  bool turbofish = p.peek_op("::");
  if (turbofish) {
    p.bump_op("::");
    if (!parse_angle_args(p)) return false;
  }
  if (p.peek_open(Delimiter::Paren)) {
    if (!parse_call_args(p)) return false;
    return p.finish(m, NodeKind::ExprMethodCall);
  }
  if (turbofish) return p.fail("`(` after the method's generic arguments");
  return p.finish(m, NodeKind::ExprField);
}

// Whether the node just finished is a closure with a return type, whose
// body is a block: after it, postfix operators apply to the closure
// (`|x| -> u8 { x }.f()` is a method call on the closure).
bool last_is_closure_with_return_type(Parser& p) {
  if (p.last_kind() != NodeKind::ExprClosure) return false;
  return ClosureView(p.tree(), p.last_node()).return_type().has_value();
}

// An operand and its postfix forms; `m` precedes its outer attributes.
bool parse_postfix_expr(Parser& p, Marker m, ExprFlags f) {
  if (!parse_primary_expr(p, m, f)) return false;
  switch (*p.last_kind()) {
    // Their operand ran as far right as it could; nothing can follow.
    case NodeKind::ExprLet:
    case NodeKind::ExprBreak:
    case NodeKind::ExprReturn:
    case NodeKind::ExprYield:
      return true;
    case NodeKind::ExprClosure:
      if (!last_is_closure_with_return_type(p)) return true;
      break;
    default:
      break;
  }
  for (;;) {
    if (p.peek_punct('?')) {
      Marker w = p.wrap_last();
      p.bump();
      if (!p.finish(w, NodeKind::ExprTry)) return false;
      continue;
    }
    if (p.peek_punct('.') && !p.peek_op("..")) {
      if (!parse_dot_suffix(p)) return false;
      continue;
    }
    // After a block-like statement, `(` and `[` begin the next statement.
    if (ends_statement(p, f)) return true;
    if (p.peek_open(Delimiter::Paren)) {
      Marker w = p.wrap_last();
      if (!parse_call_args(p) || !p.finish(w, NodeKind::ExprCall)) return false;
      continue;
    }
    if (p.peek_open(Delimiter::Bracket)) {
      Marker w = p.wrap_last();
      if (!p.enter_group(Delimiter::Bracket, "`[`") || !parse_expr_with(p, ExprFlags{}) ||
          !p.leave_group() || !p.finish(w, NodeKind::ExprIndex))
        return false;
      continue;
    }
    return true;
  }
}

// A prefix operator or reference at the cursor and its operand, finished
// at `m`. One `&` at a time: `&&x` in prefix position is two references.
VARN_OUT_OF_LINE bool parse_prefix_expr(Parser& p, Marker m, ExprFlags f) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  NodeKind kind = NodeKind::ExprUnary;
  if (p.peek_punct('&')) {
    kind = NodeKind::ExprReference;
    p.bump();
    if (p.peek_keyword("raw") && (p.peek_keyword("const", 1) || p.peek_keyword("mut", 1))) {
      p.bump();
      p.bump();
      kind = NodeKind::ExprRawAddr;
    } else {
      p.eat_keyword("mut");
    }
  } else {
    p.bump();
  }
  if (!parse_unary_expr(p, f.inner())) return false;
  return p.finish(m, kind);
}

// Outer attributes, prefix operators and references, then the operand.
bool parse_unary_expr(Parser& p, ExprFlags f) {
  Marker m = p.start();
  if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
  if (p.peek_punct('&') || p.peek_punct('-') || p.peek_punct('!') || p.peek_punct('*'))
    return parse_prefix_expr(p, m, f);
  return parse_postfix_expr(p, m, f);
}

// A generic const argument: a literal, `-literal`, a block or a path.
bool parse_const_arg(Parser& p) {
  Marker m = p.start();
  const Token& t = p.peek();
  bool literal = t.kind == TokenKind::Literal || t.is_ident("true") || t.is_ident("false");
  // A macro's literal, expression or block fragment is one argument
  // whatever it holds, as if it were braced.
  bool fragment = p.peek_open(Delimiter::None);
  if (literal || fragment || p.peek_open(Delimiter::Brace)) return parse_primary_expr(p, m, ExprFlags{});
  if (p.peek_punct('-')) {
    const Token& next = p.peek(1);
    if (next.kind != TokenKind::Literal && !next.is_ident("true") && !next.is_ident("false")) {
      p.bump();
      return p.fail("literal after `-`");
    }
    p.bump();
    if (!parse_primary_expr(p, p.start(), ExprFlags{})) return false;
    return p.finish(m, NodeKind::ExprUnary);
  }
  if ((t.kind == TokenKind::Ident && !is_reserved_word(t)) || p.peek_op("::")) {
    if (!parse_path(p, PathStyle::Expression)) return false;
    return p.finish(m, NodeKind::ExprPath);
  }
  return p.fail("const argument (a literal, a block or a path)");
}

bool is_block_like(const Tree& tree, NodeId n) {
  switch (tree.kind(n)) {
    case NodeKind::ExprBlock:
    case NodeKind::ExprUnsafe:
    case NodeKind::ExprConst:
    case NodeKind::ExprTryBlock:
    case NodeKind::ExprIf:
    case NodeKind::ExprMatch:
    case NodeKind::ExprLoop:
    case NodeKind::ExprWhile:
    case NodeKind::ExprForLoop:
      return true;
    case NodeKind::ExprMacro: {
      const Token& close = tree.token(tree.last_token(n));
      return close.kind == TokenKind::Close && close.delimiter == Delimiter::Brace;
    }
    default:
      return false;
  }
}

}  // namespace

bool can_begin_expr(const Parser& p, ExprFlags f) {
  const Token& t = p.peek();
  switch (t.kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Open:
      return t.delimiter != Delimiter::Brace || !f.no_struct;
    case TokenKind::Close:
    case TokenKind::End:
      return false;
    case TokenKind::Ident:
      return t.raw || !is_reserved_word(t) || is_expr_keyword(t);
    case TokenKind::Punct:
      break;
  }
  switch (t.text[0]) {
    case '-':
    case '!':
    case '*':
    case '&':
    case '|':
    case '<':
    case '#':
      return true;
    case '.':
      return p.peek_op("..");
    case ':':
      return p.peek_op("::");
    case '\'':
      return p.peek_lifetime();
    default:
      return false;
  }
}

bool last_is_block_like(Parser& p) {
  if (!p.last_kind()) return false;
  // The node just finished is the last one in the tree.
  return is_block_like(p.tree(), p.last_node());
}

bool last_is_block_like_fragment(Parser& p) {
  if (p.last_kind() != NodeKind::ExprGroup) return false;
  const Tree& tree = p.tree();
  NodeId n = p.last_node();
  // A fragment passed on through several macros sits in several groups.
  while (tree.kind(n) == NodeKind::ExprGroup) {
    std::optional<NodeId> inner;
    for (NodeId child : tree.child_nodes(n))
      if (is_expr_kind(tree.kind(child))) inner = child;
    if (!inner) return false;
    n = *inner;
  }
  return is_block_like(tree, n);
}

bool parse_call_args(Parser& p) {
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  while (!p.at_end()) {
    if (!parse_expr_with(p, ExprFlags{})) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  }
  return p.leave_group();
}

namespace {

// Finishes the waiting operators above `base` that bind at least as tightly
// as `prec`, top first.
bool complete_operators(Parser& p, size_t base, int prec) {
  std::vector<Parser::WaitingOperator>& waiting = p.waiting_operators();
  while (waiting.size() > base && waiting.back().prec >= prec) {
    if (!p.finish(waiting.back().lhs, NodeKind::ExprBinary)) return false;
    waiting.pop_back();
  }
  return true;
}

// Before the binary operator `op`: whether a comparison already waits above
// `base`, which the comparison `op` cannot follow.
bool chains_comparisons(Parser& p, size_t base, BinaryOp op) {
  if (op.prec != kPrecCompare) return false;
  const std::vector<Parser::WaitingOperator>& waiting = p.waiting_operators();
  for (size_t i = base; i < waiting.size(); ++i)
    if (waiting[i].prec == kPrecCompare) return true;
  return false;
}

}  // namespace

bool parse_binary_expr(Parser& p, int min_prec, ExprFlags f) {
  if (!parse_unary_expr(p, f)) return false;
  if (ends_statement(p, f)) return true;
  // Operators waiting for their right operand, binding strictly more
  // tightly from bottom to top, above those of the expressions this one is
  // part of; an operator that binds no more tightly than the top first
  // completes it, which makes chains left-associative without recursion
  // (the tree-height limit bounds how long they get).
  const size_t base = p.waiting_operators().size();
  for (;;) {
    std::optional<BinaryOp> op = peek_binary_op(p);
    if (!op || op->prec < min_prec) break;
    if (chains_comparisons(p, base, *op))
      return p.fail_at(p.position(), "comparison operators cannot be chained; use parentheses");
    if (!complete_operators(p, base, op->prec)) return false;
    if (op->prec == kPrecCast) {
      Marker m = p.wrap_last();
      p.bump();
      if (!parse_type_node(p, TypeContext::NoBounds) || !p.finish(m, NodeKind::ExprCast)) return false;
      continue;
    }
    p.waiting_operators().push_back(Parser::WaitingOperator{p.wrap_last(), op->prec});
    bump_n(p, op->len);
    if (!parse_unary_expr(p, f.inner())) return false;
  }
  return complete_operators(p, base, 0);
}

bool parse_expr_with(Parser& p, ExprFlags f) {
  if (size_t len = peek_range_op(p)) {
    if (!parse_expr_range_rest(p, p.start(), len, f)) return false;
  } else {
    if (!parse_binary_expr(p, kPrecOr, f)) return false;
    if (ends_statement(p, f)) return true;
    if (size_t len = peek_range_op(p); len != 0 && !parse_expr_range_rest(p, p.wrap_last(), len, f))
      return false;
  }
  size_t assign = peek_assign_op(p);
  return assign == 0 || parse_assignment_rest(p, assign, f);
}

bool parse_expr(Parser& p, ExprContext ctx) {
  switch (ctx) {
    case ExprContext::Normal:
      return parse_expr_with(p, ExprFlags{});
    case ExprContext::NoStruct:
      return parse_expr_with(p, ExprFlags::no_struct_head());
    case ExprContext::ConstArg:
      return parse_const_arg(p);
  }
  return false;
}

}  // namespace varn
