// Expressions, blocks, statements and patterns: what parses, the shape of
// the tree where precedence and grouping matter, the errors, and the
// nesting bounds.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "syntax/parser.h"
#include "support.h"
#include "syntax/syntax_tree.h"

namespace varn {
namespace {

using testing::lex_ok;

// The tree as `Kind(children…)`, with `Expr` dropped from kind names and
// joined punctuation printed together (`<<=`). Paths, types and lifetimes
// print as their tokens: their inner shape is the types half's business.
void outline(const Tree& tree, NodeId n, std::string& out) {
  NodeKind kind = tree.kind(n);
  // These kinds print without a wrapper. The path expression is a different kind from the bare
  // Path inside it, so `a` comes out as `Path(a)`: the outer name with its prefix cut, then the
  // flat text.
  bool flat = kind == NodeKind::Path || kind == NodeKind::Lifetime || kind == NodeKind::QSelf ||
              kind == NodeKind::AngleArgs || kind == NodeKind::BoundLifetimes ||
              is_type_kind(kind);
  if (flat) {
    TokenStream tokens = render_node(tree, n);
    bool word_before = false;
    for (const Token& t : tokens.tokens) {
      // Only two words in a row need a space between them. That keeps `T as Tr` readable and
      // leaves `Self::A` closed up.
      bool word = t.kind == TokenKind::Ident || t.kind == TokenKind::Literal;
      if (word && word_before) out += ' ';
      word_before = word;
      if (t.kind == TokenKind::Open) out += delimiter_open_text(t.delimiter);
      else if (t.kind == TokenKind::Close) out += delimiter_close_text(t.delimiter);
      else out += (t.raw ? "r#" : "") + t.text;
    }
    return;
  }
  std::string name = node_kind_name(kind);
  // Matches the prefix only, so `StmtExpr` keeps its full name. It is also why a block expression
  // shows as `Block(Block({ }))`: the outer one is ExprBlock, the inner one the block it holds.
  if (name.rfind("Expr", 0) == 0) name = name.substr(4);
  out += name + "(";
  bool glue = false;
  bool first = true;
  for (const Element* e = tree.begin(n); e != tree.end(n); ++e, first = false) {
    bool punct = e->is_token() && tree.token(e->as_token()).kind == TokenKind::Punct;
    // The space goes only when joint punctuation is followed by more punctuation. `+=` prints as
    // one, while `#[a]` prints as `# [ a ]` because a bracket is a delimiter, not punctuation.
    if (!first && !(glue && punct)) out += ' ';
    // Cleared before the node branch leaves the round early, so glue never reaches across a nested
    // node.
    glue = false;
    if (e->is_node()) {
      outline(tree, e->as_node(), out);
      continue;
    }
    const Token& t = tree.token(e->as_token());
    if (t.kind == TokenKind::Open) out += delimiter_open_text(t.delimiter);
    else if (t.kind == TokenKind::Close) out += delimiter_close_text(t.delimiter);
    else out += (t.raw ? "r#" : "") + t.text;
    glue = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint;
  }
  out += ")";
}

std::string outline(const Tree& tree, NodeId n) {
  std::string out;
  outline(tree, n, out);
  return out;
}

Parsed parse_source(std::string_view source) {
  return parse_expression(lex_ok(source));
}

// The outline of the parsed expression, or `error: …`.
std::string parsed(std::string_view source) {
  auto result = parse_source(source);
  if (const Error* e = result.ok() ? nullptr : &result.error) return "error: " + e->messages.at(0).text;
  const Tree& tree = result.tree;
  return outline(tree, tree.root);
}

// An input that parses gives a text no error case expects, so an unexpected success shows up as a
// mismatch.
std::string error_of(std::string_view source) {
  auto result = parse_source(source);
  if (const Error* e = result.ok() ? nullptr : &result.error) return e->messages.at(0).text;
  return "(parsed)";
}

TEST(ParseExprs, EveryFormParsesAndRendersBackToItsTokens) {
  const char* const kSources[] = {
      // literals, paths, qualified paths, turbofish
      "1", "true", "'c'", "b\"bytes\"", "1.5e3f64", "x", "::core::mem::size_of::<T>()",
      "<T as Trait>::N", "<[u8]>::len", "Self::A as isize | 2", "r#type",
      // calls, methods, fields, indexes, `?`, `.await`
      "f(a, b,)", "x.f::<u8, _>(1)", "x.0", "x.0.1", "x.field.0", "a[i][j]", "f()?.g()?",
      "fut.await?", "S(1, 2)",
      // prefix operators and references
      "-x", "!x", "*p", "&x", "&mut x", "&&x", "&raw const x", "&raw mut x", "&raw",
      // binary, compound assignment, casts, ranges
      "a * b + c / d % e - f", "a << 3 >> b", "a & b ^ c | d", "a == b && c != d || e",
      "a <= b", "a >= b", "a += 1", "a <<= 2", "a >>= b", "a |= b", "x as u8 as char",
      "a..b", "..", "..=b", "a..", "a..=b", "x = y..z", "1 << 3",
      // groups, tuples, arrays, struct literals, macros, `_`
      "()", "(a,)", "(a, b)", "(a)", "[]", "[a, b,]", "[0u8; 4]", "S { a, b: 1, ..base }",
      "S { 0: x, ..}", "<S as Tr>::Out { a }", "m!(a b c)", "vec![1, 2]", "m! { x }",
      "a::m!()", "_", "#[attr] x",
      // blocks and control flow
      "{}", "{ const N: usize = 4; N * 2 }", "'a: { break 'a 1 }", "unsafe { f() }",
      "const { 1 + 1 }", "async move { x.await }", "async { }", "try { x? }",
      "if a { b } else if c { d } else { e }", "if let Some(x) = y && let Ok(z) = x && z {}",
      "match x { A | B => 1, C if c => { 2 } D => 3, _ => {} }", "match x { | A => 1 }",
      "loop { break; }", "'outer: loop { continue 'outer; }", "while a < b { a += 1; }",
      "while let Some(x) = it.next() {}", "'l: for (i, x) in xs.iter().enumerate() { }",
      "for x in 0.. {}", "return", "return 1", "break", "yield x",
      // closures
      "|x: u8| x + 1", "|| ()", "move || x", "|| -> u8 { 1 }", "for<'a> |x: &'a u8| *x",
      "async move |x| x", "|&(a, b), #[attr] mut c| a", "static || 1", "|x| |y| x + y",
  };
  for (const char* source : kSources) {
    TokenStream input = lex_ok(source);
    // Passes a copy, since `input` is still needed below to compare with the rendered tokens.
    auto result = parse_expression(input);
    // The pointer is set only on failure. Skipping to the next source then keeps the tree of a
    // failed parse from being read, and lets the remaining sources run.
    if (const Error* e = result.ok() ? nullptr : &result.error) {
      ADD_FAILURE() << source << ": " << e->messages.at(0).text;
      continue;
    }
    const Tree& tree = result.tree;
    EXPECT_TRUE(is_expr_kind(tree.kind(tree.root))) << source;
    // The last argument asks for equal spans as well as equal tokens, which holds because both
    // sides come from the same lexed input.
    EXPECT_TRUE(same_tokens(render_node(tree, tree.root), input, true)) << source;
  }
}

struct Case {
  const char* source;
  const char* expected;  // an outline, or an error's text
};

TEST(ParseExprs, PrecedenceAndAssociativity) {
  // In Rust the bit operators bind tighter than comparisons, so `a & b == c | d` compares two
  // results. Subtraction groups to the left and assignment to the right. In `x.0.1` the lexer
  // yields `0.1` as a single literal, so there is one Field, not two. An attribute belongs to the
  // operand after it: `#[a] x + y` marks only `x`.
  const Case kCases[] = {
      {"1 + 2 * 3", "Binary(Lit(1) + Binary(Lit(2) * Lit(3)))"},
      {"1 - 2 - 3", "Binary(Binary(Lit(1) - Lit(2)) - Lit(3))"},
      {"a = b = c", "Assign(Path(a) = Assign(Path(b) = Path(c)))"},
      {"a += b << 1", "Binary(Path(a) += Binary(Path(b) << Lit(1)))"},
      {"a || b && c", "Binary(Path(a) || Binary(Path(b) && Path(c)))"},
      {"a & b == c | d", "Binary(Binary(Path(a) & Path(b)) == Binary(Path(c) | Path(d)))"},
      {"a | b ^ c & d", "Binary(Path(a) | Binary(Path(b) ^ Binary(Path(c) & Path(d))))"},
      {"a * b + c << d", "Binary(Binary(Binary(Path(a) * Path(b)) + Path(c)) << Path(d))"},
      {"-x as u8 + 1", "Binary(Cast(Unary(- Path(x)) as u8) + Lit(1))"},
      {"x as u8 as u16", "Cast(Cast(Path(x) as u8) as u16)"},
      {"Self::A as isize | 2", "Binary(Cast(Path(Self::A) as isize) | Lit(2))"},
      {"!a.b()?", "Unary(! Try(MethodCall(Path(a) . b ( )) ?))"},
      {"*a[0].c", "Unary(* Field(Index(Path(a) [ Lit(0) ]) . c))"},
      {"&&x", "Reference(& Reference(& Path(x)))"},
      {"a && &b", "Binary(Path(a) && Reference(& Path(b)))"},
      {"x.0.1", "Field(Path(x) . 0.1)"},
      {"1 + 2..3 * 4", "Range(Binary(Lit(1) + Lit(2)) .. Binary(Lit(3) * Lit(4)))"},
      {"a = ..b", "Assign(Path(a) = Range(.. Path(b)))"},
      {"..", "Range(..)"},
      {"|x| x + 1", "Closure(| ClosureParam(PatIdent(x)) | Binary(Path(x) + Lit(1)))"},
      {"|| a = b", "Closure(|| Assign(Path(a) = Path(b)))"},
      {"return a + b", "Return(return Binary(Path(a) + Path(b)))"},
      {"break 'a 1", "Break(break 'a Lit(1))"},
      {"size_of::<T>() * 2", "Binary(Call(Path(size_of::<T>) ( )) * Lit(2))"},
      {"#[a] x + y", "Binary(Path(Attribute(# [ a ]) x) + Path(y))"},
      // With a return type the body is a block, and what follows applies to
      // the closure; without one, the body takes it.
      {"|x: u8| -> usize { 0 }.len()",
       "MethodCall(Closure(| ClosureParam(PatIdent(x) : u8) | ReturnType(-> usize) "
       "Block(Block({ StmtExpr(Lit(0)) }))) . len ( ))"},
      {"|| -> u8 { 0 }()?[0] + 1",
       "Binary(Index(Try(Call(Closure(|| ReturnType(-> u8) Block(Block({ StmtExpr(Lit(0)) }))) ( )) ?) "
       "[ Lit(0) ]) + Lit(1))"},
      {"|| x.len()", "Closure(|| MethodCall(Path(x) . len ( )))"},
  };
  for (const Case& c : kCases) EXPECT_EQ(parsed(c.source), c.expected) << c.source;
}

TEST(ParseExprs, ConditionsBlocksAndStatements) {
  // In `{ {1} - 1 }` the inner block ends its statement, so `- 1` starts a second one as a
  // negation. In `{ match x {}.len() + 1 }` the `.` carries the match on as an ordinary operand,
  // and the `+ 1` then joins it too.
  const Case kCases[] = {
      // No struct literal in a head: the brace is the body.
      {"if x == S {}", "If(if Binary(Path(x) == Path(S)) Block({ }))"},
      {"match S { }", "Match(match Path(S) { })"},
      {"for x in v {}", "ForLoop(for PatIdent(x) in Path(v) Block({ }))"},
      {"if (S {}) == s {}",
       "If(if Binary(Paren(( Struct(S { }) )) == Path(s)) Block({ }))"},
      // `let` binds tighter than `&&`, which splits a let chain.
      {"if let A = b && c {}",
       "If(if Binary(Let(let PatIdent(A) = Path(b)) && Path(c)) Block({ }))"},
      {"if a {} else if b {} else {}",
       "If(if Path(a) Block({ }) else If(if Path(b) Block({ }) else Block(Block({ }))))"},
      // A block-like statement needs no `;`, and only `.` and `?` continue it.
      {"{ {1} - 1 }", "Block(Block({ StmtExpr(Block(Block({ StmtExpr(Lit(1)) }))) "
                      "StmtExpr(Unary(- Lit(1))) }))"},
      {"{ match x {}.len() + 1 }",
       "Block(Block({ StmtExpr(Binary(MethodCall(Match(match Path(x) { }) . len ( )) + Lit(1))) }))"},
      {"{ if a {} (b) }",
       "Block(Block({ StmtExpr(If(if Path(a) Block({ }))) StmtExpr(Paren(( Path(b) ))) }))"},
      {"{ m! {} x }", "Block(Block({ StmtExpr(Macro(m ! { })) StmtExpr(Path(x)) }))"},
      {"{ let x: u8 = 1; ; x }",
       "Block(Block({ StmtLocal(let PatIdent(x) : u8 = Lit(1) ;) StmtEmpty(;) StmtExpr(Path(x)) }))"},
      {"{ let Some(x) = y else { return }; }",
       "Block(Block({ StmtLocal(let PatTupleStruct(Some ( PatIdent(x) )) = Path(y) else "
       "Block({ StmtExpr(Return(return)) }) ;) }))"},
      {"{ #![allow(x)] }", "Block(Block({ Attribute(#! [ allow AttrList(( x )) ]) }))"},
      {"'a: loop {}", "Loop(Label('a :) loop Block({ }))"},
      {"match x { A => {} B => 1, }",
       "Match(match Path(x) { Arm(PatIdent(A) => Block(Block({ }))) Arm(PatIdent(B) => Lit(1) ,) })"},
      {"S { a, b: 1, ..c }",
       "Struct(S { FieldValue(a) , FieldValue(b : Lit(1)) , .. Path(c) })"},
      {"[0; N]", "Repeat([ Lit(0) ; Path(N) ])"},
      {"(a,)", "Tuple(( Path(a) , ))"},
  };
  for (const Case& c : kCases) EXPECT_EQ(parsed(c.source), c.expected) << c.source;
}

// `async`, `await` and `try` are names in 2015 code, keywords only where
// the tokens after them make them so.
TEST(ParseExprs, EditionKeywordsAsNames) {
  // The following token decides: `try {` opens a try block, `try !` is a macro call and `try +` is
  // a plain name. After a dot, `try` and `async` are fields, but `await` is still an await
  // expression.
  const Case kCases[] = {
      {"try { x }", "TryBlock(try Block({ StmtExpr(Path(x)) }))"},
      {"async move {}", "Async(async move Block({ }))"},
      {"async |x| x", "Closure(async | ClosureParam(PatIdent(x)) | Path(x))"},
      {"try + async", "Binary(Path(try) + Path(async))"},
      {"x.try + x.async + x.await",
       "Binary(Binary(Field(Path(x) . try) + Field(Path(x) . async)) + Await(Path(x) . await))"},
      {"try!(x)", "Macro(try ! ( x ))"},
      {"{ let await = try::f(); await }",
       "Block(Block({ StmtLocal(let PatIdent(await) = Call(Path(try::f) ( )) ;) "
       "StmtExpr(Path(await)) }))"},
      {"match x { async(try) => S { await: 1 } }",
       "Match(match Path(x) { Arm(PatTupleStruct(async ( PatIdent(try) )) => "
       "Struct(S { FieldValue(await : Lit(1)) })) })"},
  };
  for (const Case& c : kCases) EXPECT_EQ(parsed(c.source), c.expected) << c.source;
}

TEST(ParseExprs, ItemsInBlocksStayAsWritten) {
  const char* const kItems[] = {
      "const X: usize = 3;",
      "const _: () = { let s = S { a: 1 }; };",
      "pub(crate) static S: [u8; 2] = [1, 2];",
      "fn f<T: Fn() -> u8>(x: T) -> u8 where T: Copy { x() }",
      "struct S;",
      "struct T(u8);",
      "#[derive(Clone)] enum E { A, B }",
      "impl Foo<{ N }> for Bar { fn f() {} }",
      "unsafe impl Send for S {}",
      "use a::{b, c};",
      "type A = B<{ 3 }>;",
      "macro_rules! m { () => {} }",
      "macro_rules! n ( () => () );",
      "extern crate core;",
      "mod m {}",
      "union U { a: u8 }",
      "trait Tr {}",
      "async fn g() {}",
  };
  for (const char* item : kItems) {
    // The trailing `X` shows where the item ends. An item that took too much would swallow it, and
    // one that took too little would leave extra statements; either way the count below is no
    // longer two.
    std::string source = std::string("{ ") + item + " X }";
    TokenStream input = lex_ok(source);
    auto result = parse_expression(input);
    if (const Error* e = result.ok() ? nullptr : &result.error) {
      ADD_FAILURE() << item << ": " << e->messages.at(0).text;
      continue;
    }
    const Tree& tree = result.tree;
    // The root is the block expression, and its first child node is the block that holds the
    // statements.
    NodeId block = tree.child_nodes(tree.root).at(0);
    std::vector<NodeId> stmts = tree.child_nodes(block);
    // Asserted, not merely expected, because both entries are indexed below. A wrong count
    // therefore ends the whole test and the remaining items are not tried.
    ASSERT_EQ(stmts.size(), 2u) << item;
    // An item is not broken down into typed nodes. It becomes one Verbatim node, so the only thing
    // left to compare is its tokens.
    EXPECT_EQ(tree.kind(stmts[0]), NodeKind::Verbatim) << item;
    // Spans are left out here: the item is lexed a second time on its own, so its tokens sit at
    // other positions than inside the braces.
    EXPECT_TRUE(same_tokens(render_node(tree, stmts[0]), lex_ok(item), false)) << item;
    EXPECT_EQ(tree.kind(stmts[1]), NodeKind::StmtExpr) << item;
  }
  // Not items: expressions that begin with the same keywords.
  EXPECT_EQ(parsed("{ unsafe {} const {} union }"),
            "Block(Block({ StmtExpr(Unsafe(unsafe Block({ }))) StmtExpr(Const(const Block({ }))) "
            "StmtExpr(Path(union)) }))");
}

TEST(ParseExprs, Patterns) {
  // A lone name such as `A` is a PatIdent, since syntax cannot tell a constant from a binding, but
  // as the end of a range it is a PatPath. Parentheses make a PatParen only around one pattern
  // with no comma; `(x,)` and `(..)` are tuples. `&&mut x` is two references, with the `mut` on
  // the inner one.
  const Case kCases[] = {
      {"x", "PatIdent(x)"},
      {"ref mut x @ 1..=5", "PatIdent(ref mut x @ PatRange(PatLit(Lit(1)) ..= PatLit(Lit(5))))"},
      {"_", "PatWild(_)"},
      {"-1", "PatLit(- Lit(1))"},
      {"b'a'..=b'z'", "PatRange(PatLit(Lit(b'a')) ..= PatLit(Lit(b'z')))"},
      {"0..10", "PatRange(PatLit(Lit(0)) .. PatLit(Lit(10)))"},
      {"5..", "PatRange(PatLit(Lit(5)) ..)"},
      {"..=-3", "PatRange(..= PatLit(- Lit(3)))"},
      {"A..=B::C", "PatRange(PatPath(A) ..= PatPath(B::C))"},
      {"E::A", "PatPath(E::A)"},
      {"<T as Tr>::C", "PatPath(<T as Tr> :: C)"},
      {"Some(x)", "PatTupleStruct(Some ( PatIdent(x) ))"},
      {"S { a, ref b, c: (d, ..), .. }",
       "PatStruct(S { FieldPat(a) , FieldPat(ref b) , FieldPat(c : PatTuple(( PatIdent(d) , PatRest(..) ))) "
       ", .. })"},
      {"S { 0: x }", "PatStruct(S { FieldPat(0 : PatIdent(x)) })"},
      {"()", "PatTuple(( ))"},
      {"(x)", "PatParen(( PatIdent(x) ))"},
      {"(x,)", "PatTuple(( PatIdent(x) , ))"},
      {"(..)", "PatTuple(( PatRest(..) ))"},
      {"[a, .., z]", "PatSlice([ PatIdent(a) , PatRest(..) , PatIdent(z) ])"},
      {"[first, rest @ ..]", "PatSlice([ PatIdent(first) , PatIdent(rest @ PatRest(..)) ])"},
      {"&&mut x", "PatReference(& PatReference(& mut PatIdent(x)))"},
      {"A | B(_) | C", "PatOr(PatIdent(A) | PatTupleStruct(B ( PatWild(_) )) | PatIdent(C))"},
      {"(A | B)", "PatParen(( PatOr(PatIdent(A) | PatIdent(B)) ))"},
      {"m!(x)", "PatMacro(m ! ( x ))"},
      {"r#type", "PatIdent(r#type)"},
      {"true", "PatLit(Lit(true))"},
  };
  for (const Case& c : kCases) {
    // Each pattern is tried as the head of a match arm, so the ordinary expression entry point
    // reaches the pattern parser. The case must therefore hold a pattern only, without a guard.
    std::string source = std::string("match v { ") + c.source + " => () }";
    auto result = parse_source(source);
    if (const Error* e = result.ok() ? nullptr : &result.error) {
      ADD_FAILURE() << c.source << ": " << e->messages.at(0).text;
      continue;
    }
    const Tree& tree = result.tree;
    NodeId arm = tree.children_of_kind(tree.root, NodeKind::Arm).at(0);
    // None of the patterns carries an attribute, so the first child node of the arm is the pattern
    // itself.
    EXPECT_EQ(outline(tree, tree.child_nodes(arm).at(0)), c.expected) << c.source;
    // The single pattern was outlined above; the round trip here covers the entire match, with the
    // arrow and the arm's body.
    EXPECT_TRUE(same_tokens(render_node(tree, tree.root), lex_ok(source), true)) << c.source;
  }
}

TEST(ParseExprs, ErrorsSayWhatWasExpected) {
  // The end of a group reads as the end of input: `{ let x = 1 }` reports an unexpected end
  // although a `}` follows. Punctuation is one character per token, so the stray `=>` of `match x
  // { => 1 }` is reported as `=`.
  const Case kCases[] = {
      {"f(,)", "expected expression, found `,`"},
      {"1 +", "unexpected end of input, expected expression"},
      {"else", "expected expression, found `else`"},
      {"a < b < c", "comparison operators cannot be chained; use parentheses"},
      {"x.", "unexpected end of input, expected field or method name after `.`"},
      {"x.as", "expected field or method name after `.`, found `as`"},
      {"x.f::<u8>", "unexpected end of input, expected `(` after the method's generic arguments"},
      {"f(a b)", "expected `,` or `)`, found `b`"},
      {"[a b]", "expected `,`, `;` or `]`, found `b`"},
      {"{ a b }", "expected `;` or `}`, found `b`"},
      {"{ let x = 1 }", "unexpected end of input, expected `;`"},
      {"{ fn f() }", "unexpected end of input, expected `;` or `{` to end the item"},
      {"match x { A => 1 B => 2 }", "expected `,` or `}`, found `B`"},
      {"match x { A 1 }", "expected `=>`, found literal `1`"},
      {"match x { => 1 }", "expected pattern, found `=`"},
      {"if x {} else y", "expected `{` or `if` after `else`, found `y`"},
      {"if x y", "expected `{`, found `y`"},
      {"for x of y {}", "expected `in`, found `of`"},
      {"S { 0 }", "unexpected end of input, expected `:` after a tuple field's index"},
      {"|x| -> u8 x", "expected `{` after the closure's return type, found `x`"},
      {"|x y| x", "expected `,` or `|`, found `y`"},
      {"'a: x", "expected `loop`, `while`, `for` or a block after the label, found `x`"},
      {"a..=", "unexpected end of input, expected expression"},
      {"1 2", "unexpected token after the expression"},
      {"match x { S { .., a } => 1 }", "expected `}` after `..`, found `,`"},
  };
  for (const Case& c : kCases) EXPECT_EQ(error_of(c.source), c.expected) << c.source;
}

TEST(ParseExprs, InsideTypeDefinitions) {
  // Expressions also occur inside types, as const arguments and array lengths, and there the
  // parser is entered through `parse_type`. These cases check that the same expression forms
  // survive that route and still render back.
  const char* const kTypes[] = {
      "Foo<{ N + 1 }>",
      "Foo<-1, 'x', true>",
      "[u8; { const N: usize = 4; N * 2 }]",
      "[u8; std::mem::size_of::<T>() * 0]",
      "[u16; (LEN as usize) + 1]",
      "[u8; |x: u8| -> usize { 0 }.len()]",
  };
  for (const char* source : kTypes) {
    TokenStream input = lex_ok(source);
    auto result = parse_type(input);
    if (const Error* e = result.ok() ? nullptr : &result.error) {
      ADD_FAILURE() << source << ": " << e->messages.at(0).text;
      continue;
    }
    const Tree& tree = result.tree;
    EXPECT_TRUE(same_tokens(render_node(tree, tree.root), input, true)) << source;
  }
  // Const parameter defaults and enum discriminants are reached only through a whole item. Success
  // is all that is checked for these two; their trees are not compared.
  auto defaulted = parse_derive_input(lex_ok("struct S<const N: usize = -1, const M: u8 = { 2 }>;"));
  EXPECT_TRUE(defaulted.ok());
  auto discriminants = parse_derive_input(lex_ok("enum E { A = 1 << 3, B = Self::A as isize | 2 }"));
  EXPECT_TRUE(discriminants.ok());
}

// An input nested 100,000 deep: `lead`, then `open` repeated, `middle`,
// `close` repeated. Built by hand, so that the lexer's limits play no part.
struct Deep {
  // Only labels the failure messages; the tokens come from the other four members.
  const char* what;
  std::vector<Token> lead, open, middle, close;
};

TokenStream build(const Deep& d, size_t times) {
  TokenStream s;
  s.tokens = d.lead;
  for (size_t i = 0; i < times; ++i) s.tokens.insert(s.tokens.end(), d.open.begin(), d.open.end());
  s.tokens.insert(s.tokens.end(), d.middle.begin(), d.middle.end());
  for (size_t i = 0; i < times; ++i) s.tokens.insert(s.tokens.end(), d.close.begin(), d.close.end());
  return s;
}

TEST(ParseExprs, DeepNestingFailsCleanly) {
  const Token x = make_ident("x");
  const Token brace = make_open(Delimiter::Brace), unbrace = make_close(Delimiter::Brace);
  const Token amp = make_punct('&', Spacing::Joint);
  // Two of these in a row form the empty parameter list of one closure, so each repetition of the
  // pair adds one closure around the next.
  const Token bar = make_punct('|', Spacing::Alone);
  const Token arrow[] = {make_punct('=', Spacing::Joint), make_punct('>', Spacing::Alone)};
  const Deep kCases[] = {
      {"((…x…))", {}, {make_open(Delimiter::Paren)}, {x}, {make_close(Delimiter::Paren)}},
      {"[[…x…]]", {}, {make_open(Delimiter::Bracket)}, {x}, {make_close(Delimiter::Bracket)}},
      {"{{…x…}}", {}, {brace}, {x}, {unbrace}},
      {"invisible groups", {}, {make_open(Delimiter::None)}, {x}, {make_close(Delimiter::None)}},
      {"---x", {}, {make_punct('-', Spacing::Alone)}, {x}, {}},
      {"&&&x", {}, {amp}, {x}, {}},
      {"x = x = …", {}, {x, make_punct('=', Spacing::Alone)}, {x}, {}},
      {"1 + 1 + …", {}, {make_literal("1"), make_punct('+', Spacing::Alone)}, {make_literal("1")}, {}},
      {"x???", {}, {}, {x}, {make_punct('?', Spacing::Alone)}},
      {"x.0.0.0", {}, {}, {x}, {make_punct('.', Spacing::Alone), make_literal("0")}},
      {"|| || x", {}, {bar, bar}, {x}, {}},
      {"if x {} else if …", {}, {make_ident("if"), x, brace, unbrace, make_ident("else")}, {brace, unbrace}, {}},
      {"match x { &&&x => x }", {make_ident("match"), x, brace}, {amp}, {x, arrow[0], arrow[1], x, unbrace}, {}},
  };
  for (const Deep& c : kCases) {
    TokenStream input = build(c, 100000);
    // Linking has to succeed first, so that the failure checked below comes from the parser and
    // not from unbalanced groups.
    ASSERT_TRUE(link_groups(input)) << c.what;
    // Moved, because the stream holds 100,000 or more tokens and is not used again. The shallow
    // run builds its own.
    auto result = parse_expression(std::move(input));
    // An assertion, since the next line reads the first message, which is there only after a
    // failure.
    ASSERT_TRUE(!result.ok()) << c.what;
    const std::string& text = result.error.messages.at(0).text;
    EXPECT_NE(text.find("nesting too deep"), std::string::npos) << c.what << ": " << text;
    // The same shape a little deep parses.
    TokenStream shallow = build(c, 10);
    // Ten levels of the same tokens must parse. Without this, a shape that is malformed at any
    // depth could go unnoticed behind the deep failure.
    ASSERT_TRUE(link_groups(shallow)) << c.what;
    auto ok = parse_expression(std::move(shallow));
    // The message is read only if the expectation fails, as gtest does not evaluate the streamed
    // operands otherwise. On success there may be no message for `at(0)` to find.
    EXPECT_TRUE(ok.ok())
        << c.what << ": " << ok.error.messages.at(0).text;
  }
}

// Guards the other side of the limit, so that ordinary code is not turned away: 20 nested
// parentheses, a long sum and ten nested blocks must all parse.
TEST(ParseExprs, ModerateNestingStillParses) {
  std::string parens(20, '(');
  parens += "x" + std::string(20, ')');
  std::string sum = "1";
  // Adds 300 terms to the first, giving 301 operands and, as addition groups to the left, binary
  // nodes nested 300 deep.
  for (int i = 0; i < 300; ++i) sum += " + 1";
  for (const std::string& source : {parens, sum, std::string("{{{{{{{{{{ x }}}}}}}}}}")})
    EXPECT_TRUE(parse_source(source).ok()) << source;
}

}  // namespace
}  // namespace varn
