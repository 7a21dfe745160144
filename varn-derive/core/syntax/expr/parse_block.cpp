// Blocks and statements, and the control-flow expressions built on blocks:
// `if`/`else`, `match`, `loop`, `while` and `for`.
//
// An item inside a block (`const X: usize = 3;`, `fn f() {}`, `impl … {}`,
// `macro_rules! m { … }`) is not parsed: it becomes one Verbatim node of its
// tokens as written, from its attributes to its `;` or final brace group.
// So does a macro's statement or item fragment, an invisible group, when it
// holds an item or a `let` statement; one holding an expression is parsed
// as an expression statement.
#include <string_view>
#include <vector>

#include "syntax/expr/parse_expr_internal.h"

namespace varn {

namespace {


// Whether an item begins `k` token trees on.
VARN_OUT_OF_LINE bool item_ahead(const Lookahead& p, size_t k) {
  const Token& t = p.peek(k);
  if (t.kind != TokenKind::Ident || t.raw) return false;
  const std::string& w = t.text;
  static const char* const kItemWords[] = {"pub", "fn",  "struct", "enum", "trait",
                                           "impl", "mod", "use",    "type", "extern"};
  for (const char* word : kItemWords)
    if (w == word) return true;
  if (w == "const") return !p.peek_open(Delimiter::Brace, k + 1) && !closure_ahead(p, k);
  if (w == "static") return !closure_ahead(p, k);
  if (w == "unsafe") return !p.peek_open(Delimiter::Brace, k + 1);
  if (w == "async")
    return p.peek_keyword("fn", k + 1) || p.peek_keyword("unsafe", k + 1) ||
           p.peek_keyword("extern", k + 1);
  // Contextual keywords: `union` and `auto` are also plain names.
  if (w == "union") return p.peek_ident(k + 1) && !is_reserved_word(p.peek(k + 1));
  if (w == "auto") return p.peek_keyword("trait", k + 1);
  if (w == "macro_rules") return p.peek_punct('!', k + 1) && p.peek_ident(k + 2);
  return false;
}

// Items whose value may hold braces before their end (`const X: S = S {};`,
// `use a::{b, c};`): only their `;` ends them.
bool item_ends_at_semicolon(const Lookahead& p, size_t k) {
  if (p.peek_keyword("pub", k)) {
    ++k;
    if (p.peek_open(Delimiter::Paren, k)) ++k;
  }
  if (p.peek_keyword("const", k)) {
    for (const char* word : {"fn", "unsafe", "async", "extern"})
      if (p.peek_keyword(word, k + 1)) return false;
    return true;
  }
  return p.peek_keyword("static", k) || p.peek_keyword("type", k) || p.peek_keyword("use", k);
}

VARN_OUT_OF_LINE bool parse_item_verbatim(Parser& p, size_t attributes) {
  Marker m = p.start();
  bool semicolon_only = item_ends_at_semicolon(p.look(), attributes);
  // Generics can hold braced const expressions (`impl Foo<{ N }> {}`), so a
  // brace group ends the item only outside angle brackets.
  int angles = 0;
  bool after_minus = false;  // the `>` of `->` closes nothing
  while (!p.at_end()) {
    const Token& t = p.peek();
    bool ends = t.is_punct(';') || (!semicolon_only && angles == 0 && t.is_open(Delimiter::Brace));
    if (t.is_punct('<')) ++angles;
    if (t.is_punct('>') && !after_minus && angles > 0) --angles;
    after_minus = t.is_punct('-') && t.spacing == Spacing::Joint;
    p.bump();
    if (ends) return p.finish(m, NodeKind::Verbatim);
  }
  return p.fail(semicolon_only ? "`;` to end the item" : "`;` or `{` to end the item");
}

// Whether the invisible group `k` token trees on holds a `let` statement or
// an item, rather than an expression.
VARN_OUT_OF_LINE bool statement_fragment_ahead(Parser& p, size_t k) {
  const Lookahead inside = p.look().group(k).past_invisible_groups();
  size_t attributes = inside.outer_attribute_trees();
  return inside.peek_keyword("let", attributes) || item_ahead(inside, attributes);
}

// The outer attributes spanning `attributes` token trees, then the group.
VARN_OUT_OF_LINE bool parse_fragment_verbatim(Parser& p, size_t attributes) {
  Marker m = p.start();
  for (size_t k = 0; k <= attributes; ++k) p.bump();
  return p.finish(m, NodeKind::Verbatim);
}

// `let pat [: T] [= value [else { … }]];`
VARN_OUT_OF_LINE bool parse_local(Parser& p) {
  Marker m = p.start();
  if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
  p.bump();  // let
  if (!parse_pattern(p)) return false;
  if (p.peek_punct(':') && !p.peek_op("::")) {
    p.bump();
    if (!parse_type_node(p)) return false;
  }
  if (p.peek_punct('=') && !p.peek_op("==")) {
    p.bump();
    if (!parse_expr_with(p, ExprFlags{})) return false;
    if (p.eat_keyword("else") && !parse_block(p)) return false;
  }
  if (!p.eat_punct(';')) return p.fail("`;`");
  return p.finish(m, NodeKind::StmtLocal);
}

bool parse_stmt(Parser& p) {
  if (p.peek_punct(';')) {
    Marker m = p.start();
    p.bump();
    return p.finish(m, NodeKind::StmtEmpty);
  }
  size_t attributes = p.look().outer_attribute_trees();
  if (p.peek_open(Delimiter::None, attributes) && statement_fragment_ahead(p, attributes))
    return parse_fragment_verbatim(p, attributes);
  if (p.peek_keyword("let", attributes)) return parse_local(p);
  if (item_ahead(p.look(), attributes)) return parse_item_verbatim(p, attributes);
  Marker m = p.start();
  if (!parse_expr_with(p, ExprFlags::statement())) return false;
  // A block-like expression needs no `;`, and the last one of a block is
  // its value.
  bool block_like = last_is_block_like(p) || last_is_block_like_fragment(p);
  if (!p.eat_punct(';') && !p.at_end() && !block_like) return p.fail("`;` or `}`");
  return p.finish(m, NodeKind::StmtExpr);
}

bool parse_arm(Parser& p) {
  Marker m = p.start();
  if (p.peek_punct('#') && !parse_outer_attributes(p)) return false;
  if (!parse_pattern(p)) return false;
  if (p.eat_keyword("if") && !parse_expr_with(p, ExprFlags{})) return false;
  if (!p.eat_op("=>")) return p.fail("`=>`");
  if (!parse_expr_with(p, ExprFlags::statement())) return false;
  bool block_like = last_is_block_like(p) || last_is_block_like_fragment(p);
  if (!p.eat_punct(',') && !p.at_end() && !block_like) return p.fail("`,` or `}`");
  return p.finish(m, NodeKind::Arm);
}

// The head of `if`, `while`, `match` or `for`, before the braces: a level
// of its own, as `if if a { b } else { c } { d }` nests.
bool parse_head(Parser& p) {
  Parser::Level level(p, Parser::Opens::Prefix);
  return level.ok() && parse_expr_with(p, ExprFlags::no_struct_head());
}

}  // namespace

bool parse_block(Parser& p) {
  Marker m = p.start();
  if (!p.enter_group(Delimiter::Brace, "`{`")) return false;
  while (p.peek_punct('#') && p.peek_punct('!', 1))
    if (!parse_attribute(p)) return false;
  while (!p.at_end())
    if (!parse_stmt(p)) return false;
  return p.leave_group() && p.finish(m, NodeKind::Block);
}

bool parse_if_expr(Parser& p, Marker m) {
  // An `else if` chain is a loop here; its ExprIf nodes, each the else
  // branch of the one before, are closed innermost first at the end.
  std::vector<Marker> ifs{m};
  for (;;) {
    p.bump();  // if
    if (!parse_head(p) || !parse_block(p)) return false;
    if (!p.eat_keyword("else")) break;
    if (p.peek_keyword("if")) {
      // Each link nests one level deeper; a chain this long could never
      // be finished, so stop before reading the rest of it.
      if (ifs.size() >= kMaxTreeHeight) return p.fail_nesting();
      ifs.push_back(p.start());
      continue;
    }
    if (!p.peek_open(Delimiter::Brace)) return p.fail("`{` or `if` after `else`");
    if (!parse_block_expr(p, p.start())) return false;
    break;
  }
  for (auto it = ifs.rbegin(); it != ifs.rend(); ++it)
    if (!p.finish(*it, NodeKind::ExprIf)) return false;
  return true;
}

bool parse_match_expr(Parser& p, Marker m) {
  p.bump();  // match
  if (!parse_head(p)) return false;
  if (!p.enter_group(Delimiter::Brace, "`{`")) return false;
  while (!p.at_end())
    if (!parse_arm(p)) return false;
  return p.leave_group() && p.finish(m, NodeKind::ExprMatch);
}

bool parse_loop_expr(Parser& p, Marker m) {
  p.bump();  // loop
  return parse_block(p) && p.finish(m, NodeKind::ExprLoop);
}

bool parse_while_expr(Parser& p, Marker m) {
  p.bump();  // while
  return parse_head(p) && parse_block(p) && p.finish(m, NodeKind::ExprWhile);
}

bool parse_for_expr(Parser& p, Marker m) {
  p.bump();  // for
  if (!parse_pattern(p)) return false;
  if (!p.eat_keyword("in")) return p.fail("`in`");
  return parse_head(p) && parse_block(p) && p.finish(m, NodeKind::ExprForLoop);
}

}  // namespace varn
