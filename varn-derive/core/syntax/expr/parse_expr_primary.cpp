// The operands of expressions: literals, paths with their macro calls and
// struct literals, groups (parentheses, tuples, arrays, invisible groups),
// blocks, closures and the keyword forms (`break`, `return`, `let`, labelled
// loops and blocks, `unsafe`/`const`/`async`/`try` blocks).
#include <string_view>
#include <vector>

#include "syntax/expr/parse_expr_internal.h"

namespace varn {

namespace {



// A comma-separated list of expressions up to the end of the current group;
// `expected` is what the error asks for between two of them.
bool parse_expr_list_rest(Parser& p, const char* expected) {
  while (!p.at_end()) {
    if (!parse_expr_with(p, ExprFlags{})) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail(expected);
  }
  return true;
}

// `()`, `(a,)`, `(a, b)` are tuples; `(a)` is a parenthesised expression.
VARN_OUT_OF_LINE bool parse_paren_expr(Parser& p, Marker m) {
  if (!p.enter_group(Delimiter::Paren, "`(`")) return false;
  if (p.at_end()) return p.leave_group() && p.finish(m, NodeKind::ExprTuple);
  if (!parse_expr_with(p, ExprFlags{})) return false;
  if (p.at_end()) return p.leave_group() && p.finish(m, NodeKind::ExprParen);
  if (!p.eat_punct(',')) return p.fail("`,` or `)`");
  if (!parse_expr_list_rest(p, "`,` or `)`")) return false;
  return p.leave_group() && p.finish(m, NodeKind::ExprTuple);
}

// `[a, b]` or `[a; n]`.
VARN_OUT_OF_LINE bool parse_bracket_expr(Parser& p, Marker m) {
  if (!p.enter_group(Delimiter::Bracket, "`[`")) return false;
  if (p.at_end()) return p.leave_group() && p.finish(m, NodeKind::ExprArray);
  if (!parse_expr_with(p, ExprFlags{})) return false;
  if (p.eat_punct(';')) {
    if (!parse_expr_with(p, ExprFlags{})) return false;
    return p.leave_group() && p.finish(m, NodeKind::ExprRepeat);
  }
  if (!p.at_end() && !p.eat_punct(',')) return p.fail("`,`, `;` or `]`");
  if (!parse_expr_list_rest(p, "`,` or `]`")) return false;
  return p.leave_group() && p.finish(m, NodeKind::ExprArray);
}

// The braces of `S { a, b: 1, ..base }`, after the path.
VARN_OUT_OF_LINE bool parse_struct_literal_body(Parser& p, Marker m) {
  if (!p.enter_group(Delimiter::Brace, "`{`")) return false;
  while (!p.at_end()) {
    if (p.peek_op("..")) {
      p.bump_op("..");
      // The base is the last thing in the braces; `..` alone takes the
      // fields' defaults.
      if (!p.at_end() && !parse_expr_with(p, ExprFlags{})) return false;
      break;
    }
    Marker field = p.start();
    if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
    const Token& name = p.peek();
    bool index = name.kind == TokenKind::Literal;
    if (name.kind != TokenKind::Ident && !index) return p.fail("field name");
    p.bump();
    if (p.peek_punct(':') && !p.peek_op("::")) {
      p.bump();
      if (!parse_expr_with(p, ExprFlags{})) return false;
    } else if (index) {
      return p.fail("`:` after a tuple field's index");
    }
    if (!p.finish(field, NodeKind::FieldValue)) return false;
    if (p.at_end()) break;
    if (!p.eat_punct(',')) return p.fail("`,` or `}`");
  }
  return p.leave_group() && p.finish(m, NodeKind::ExprStruct);
}

// Whether the invisible group at the cursor begins with a path, looking
// through the groups it may begin with.
bool group_begins_with_path(Parser& p) {
  const Lookahead inside = p.look().past_invisible_groups();
  const Token& t = inside.peek();
  return (t.kind == TokenKind::Ident && !is_reserved_word(t)) || inside.peek_op("::");
}

// An expression fragment from a macro, in an invisible group; before
// braces, where a struct literal may stand, a path fragment naming the
// struct (`$p { x: 1 }`), whose groups then stand around the Path node.
VARN_OUT_OF_LINE bool parse_invisible_group_expr(Parser& p, Marker m, ExprFlags f) {
  if (!f.no_struct && p.peek_open(Delimiter::Brace, 1) && group_begins_with_path(p)) {
    if (!parse_grouped_path(p, PathStyle::Expression)) return false;
    return parse_struct_literal_body(p, m);
  }
  if (!p.enter_group(Delimiter::None, "a macro fragment") || !parse_expr_with(p, ExprFlags{}))
    return false;
  return p.leave_group() && p.finish(m, NodeKind::ExprGroup);
}

bool parse_group_expr(Parser& p, Marker m, ExprFlags f) {
  switch (p.peek().delimiter) {
    case Delimiter::Paren:
      return parse_paren_expr(p, m);
    case Delimiter::Bracket:
      return parse_bracket_expr(p, m);
    case Delimiter::Brace:
      return parse_block_expr(p, m);
    case Delimiter::None:
      return parse_invisible_group_expr(p, m, f);
  }
  return p.fail("expression");
}

// A path, possibly qualified; then a macro call or a struct literal.
bool parse_path_expr(Parser& p, Marker m, ExprFlags f) {
  bool qualified = p.peek_punct('<');
  if (qualified) {
    if (!parse_qself(p)) return false;
    if (!p.eat_op("::")) return p.fail("`::` after the qualified type");
  }
  if (!parse_path(p, PathStyle::Expression)) return false;
  const Token& next = p.peek(1);
  if (!qualified && p.peek_punct('!') && next.kind == TokenKind::Open &&
      next.delimiter != Delimiter::None) {
    p.bump();  // !
    p.bump();  // the whole group, unparsed
    return p.finish(m, NodeKind::ExprMacro);
  }
  if (!f.no_struct && p.peek_open(Delimiter::Brace)) return parse_struct_literal_body(p, m);
  return p.finish(m, NodeKind::ExprPath);
}

VARN_OUT_OF_LINE bool parse_closure_param(Parser& p) {
  Marker m = p.start();
  if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
  if (!parse_pattern_no_alt(p)) return false;
  if (p.peek_punct(':') && !p.peek_op("::")) {
    p.bump();
    if (!parse_type_node(p)) return false;
  }
  return p.finish(m, NodeKind::ClosureParam);
}

// `[for<'a>] [const] [static] [async] [move] |params| [-> T] body`.
bool parse_closure(Parser& p, Marker m, ExprFlags f) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  if (p.peek_keyword("for") && !parse_bound_lifetimes(p)) return false;
  for (const char* word : kClosureQualifiers) p.eat_keyword(word);
  if (p.peek_op("||")) {
    p.bump();
    p.bump();
  } else {
    if (!p.eat_punct('|')) return p.fail("`|` to begin the closure's parameters");
    while (!p.peek_punct('|')) {
      if (!parse_closure_param(p)) return false;
      if (!p.eat_punct(',') && !p.peek_punct('|')) return p.fail("`,` or `|`");
    }
    p.bump();
  }
  if (p.peek_op("->")) {
    if (!parse_return_type(p)) return false;
    // With a return type the body must be a block.
    if (!p.peek_open(Delimiter::Brace)) return p.fail("`{` after the closure's return type");
    if (!parse_block_expr(p, p.start())) return false;
  } else if (!parse_expr_with(p, f.inner())) {
    return false;
  }
  return p.finish(m, NodeKind::ExprClosure);
}

// `'a: loop`, `'a: while`, `'a: for`, `'a: { }`.
VARN_OUT_OF_LINE bool parse_labeled_expr(Parser& p, Marker m) {
  Marker label = p.start();
  if (!parse_lifetime(p)) return false;
  if (!p.peek_punct(':') || p.peek_op("::")) return p.fail("`:` after the label");
  p.bump();
  if (!p.finish(label, NodeKind::Label)) return false;
  if (p.peek_keyword("loop")) return parse_loop_expr(p, m);
  if (p.peek_keyword("while")) return parse_while_expr(p, m);
  if (p.peek_keyword("for")) return parse_for_expr(p, m);
  if (p.peek_open(Delimiter::Brace)) return parse_block_expr(p, m);
  return p.fail("`loop`, `while`, `for` or a block after the label");
}

// A keyword and a block: `unsafe { }`, `const { }`, `async move { }`, `try { }`.
bool parse_keyword_block(Parser& p, Marker m, NodeKind kind) {
  p.bump();
  if (kind == NodeKind::ExprAsync) p.eat_keyword("move");
  return parse_block(p) && p.finish(m, kind);
}

// `break ['a] [value]`, `continue ['a]`, `return [value]`, `yield [value]`.
bool parse_jump_expr(Parser& p, Marker m, ExprFlags f, NodeKind kind) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  p.bump();
  bool labeled = kind == NodeKind::ExprBreak || kind == NodeKind::ExprContinue;
  if (labeled && p.peek_lifetime() && !parse_lifetime(p)) return false;
  bool valued = kind != NodeKind::ExprContinue;
  if (valued && can_begin_expr(p, f) && !parse_expr_with(p, f.inner())) return false;
  return p.finish(m, kind);
}

// `let pat = scrutinee` in a condition. The scrutinee binds more tightly
// than `&&`, which is how a let chain `let a = x && let b = y` splits.
VARN_OUT_OF_LINE bool parse_let_expr(Parser& p, Marker m, ExprFlags f) {
  Parser::Level level(p, Parser::Opens::Prefix);
  if (!level.ok()) return false;
  p.bump();
  if (!parse_pattern(p)) return false;
  if (!p.peek_punct('=') || p.peek_op("==") || p.peek_op("=>")) return p.fail("`=`");
  p.bump();
  return parse_binary_expr(p, kPrecCompare, f.inner()) && p.finish(m, NodeKind::ExprLet);
}

VARN_OUT_OF_LINE bool parse_keyword_or_path_expr(Parser& p, Marker m, ExprFlags f) {
  const Token& t = p.peek();
  const std::string_view w = t.text;
  if (w == "true" || w == "false") {
    p.bump();
    return p.finish(m, NodeKind::ExprLit);
  }
  if (w == "_") {
    p.bump();
    return p.finish(m, NodeKind::ExprInfer);
  }
  if (w == "if") return parse_if_expr(p, m);
  if (w == "match") return parse_match_expr(p, m);
  if (w == "loop") return parse_loop_expr(p, m);
  if (w == "while") return parse_while_expr(p, m);
  if (w == "for") return p.peek_punct('<', 1) ? parse_closure(p, m, f) : parse_for_expr(p, m);
  if (w == "unsafe") return parse_keyword_block(p, m, NodeKind::ExprUnsafe);
  if (w == "const" && p.peek_open(Delimiter::Brace, 1))
    return parse_keyword_block(p, m, NodeKind::ExprConst);
  if ((w == "const" || w == "static" || w == "move") && closure_ahead(p.look(), 0))
    return parse_closure(p, m, f);
  if (w == "async") {
    bool block = p.peek_open(Delimiter::Brace, 1) ||
                 (p.peek_keyword("move", 1) && p.peek_open(Delimiter::Brace, 2));
    if (block) return parse_keyword_block(p, m, NodeKind::ExprAsync);
    if (closure_ahead(p.look(), 0)) return parse_closure(p, m, f);
  }
  if (w == "try" && p.peek_open(Delimiter::Brace, 1))
    return parse_keyword_block(p, m, NodeKind::ExprTryBlock);
  if (w == "break") return parse_jump_expr(p, m, f, NodeKind::ExprBreak);
  if (w == "continue") return parse_jump_expr(p, m, f, NodeKind::ExprContinue);
  if (w == "return") return parse_jump_expr(p, m, f, NodeKind::ExprReturn);
  if (w == "yield") return parse_jump_expr(p, m, f, NodeKind::ExprYield);
  if (w == "let") return parse_let_expr(p, m, f);
  if (is_reserved_word(t)) return p.fail("expression");
  return parse_path_expr(p, m, f);
}

}  // namespace

bool is_expr_keyword(const Token& t) {
  if (t.kind != TokenKind::Ident || t.raw) return false;
  static const char* const kWords[] = {
      "_",    "async",  "break", "const",  "continue", "false", "for",   "if",
      "let",  "loop",   "match", "move",   "return",   "static", "true", "try",
      "unsafe", "while", "yield",
  };
  for (const char* w : kWords)
    if (t.text == w) return true;
  return false;
}

bool parse_block_expr(Parser& p, Marker m) {
  return parse_block(p) && p.finish(m, NodeKind::ExprBlock);
}

bool parse_primary_expr(Parser& p, Marker m, ExprFlags f) {
  // Before the groups: a label may be a lifetime fragment in a group.
  if (p.peek_lifetime()) return parse_labeled_expr(p, m);
  const Token& t = p.peek();
  switch (t.kind) {
    case TokenKind::Literal:
      p.bump();
      return p.finish(m, NodeKind::ExprLit);
    case TokenKind::Open:
      return parse_group_expr(p, m, f);
    case TokenKind::Ident:
      if (t.raw) return parse_path_expr(p, m, f);
      return parse_keyword_or_path_expr(p, m, f);
    case TokenKind::Close:
    case TokenKind::End:
      return p.fail("expression");
    case TokenKind::Punct:
      break;
  }
  if (p.peek_punct('|')) return parse_closure(p, m, f);
  if (p.peek_punct('<') || p.peek_op("::")) return parse_path_expr(p, m, f);
  if (t.is_punct('_')) {
    p.bump();
    return p.finish(m, NodeKind::ExprInfer);
  }
  return p.fail("expression");
}

}  // namespace varn
