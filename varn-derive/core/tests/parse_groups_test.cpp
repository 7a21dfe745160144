// Macro fragments: the invisible groups (`Open none` … `Close none`) in which
// a `macro_rules!` macro hands over its `vis`, `ty`, `path`, `expr`,
// `literal`, `block`, `meta`, `pat`, `stmt` and `item` fragments. Written
// here as `⟦` and `⟧` in source text; the lexer takes each run of them for
// an identifier, which `with_groups` turns into the group tokens.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "syntax/parser.h"
#include "support.h"
#include "derive/derive.h"
#include "tree_shape.h"

namespace varn {
namespace {

using testing::lex_ok;
using testing::shape;

constexpr std::string_view kOpen = "\u27e6";   // ⟦
constexpr std::string_view kClose = "\u27e7";  // ⟧

// Each marker becomes an invisible delimiter at the marker's span.
TokenStream with_groups(std::string_view source) {
  TokenStream lexed = lex_ok(source);
  TokenStream out;
  for (const Token& t : lexed.tokens) {
    std::string_view text = t.text;
    bool markers = t.kind == TokenKind::Ident && !text.empty() && text.size() % 3 == 0;
    for (size_t i = 0; markers && i < text.size(); i += 3)
      markers = text.substr(i, 3) == kOpen || text.substr(i, 3) == kClose;
    if (!markers) {
      out.tokens.push_back(t);
      continue;
    }
    for (size_t i = 0; i < text.size(); i += 3)
      out.tokens.push_back(text.substr(i, 3) == kOpen ? make_open(Delimiter::None, t.span)
                                                      : make_close(Delimiter::None, t.span));
  }
  EXPECT_TRUE(link_groups(out)) << source;
  return out;
}

TokenStream without_groups(const TokenStream& s) {
  TokenStream out;
  for (const Token& t : s.tokens)
    if (!((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delimiter == Delimiter::None))
      out.tokens.push_back(t);
  EXPECT_TRUE(link_groups(out));
  return out;
}

using Entry = Parsed (*)(TokenStream);

// The shape of the parse when it succeeds and renders back to exactly its
// tokens, spans included; otherwise the error or `render mismatch`.
std::string outcome(Entry entry, std::string_view source) {
  TokenStream tokens = with_groups(source);
  auto parsed = entry(tokens);
  if (const Error* e = parsed.ok() ? nullptr : &parsed.error) return "error: " + e->messages.at(0).text;
  const Tree& tree = parsed.tree;
  if (!same_tokens(render_node(tree, tree.root), tokens, true)) return "render mismatch";
  return shape(tree);
}

bool is_error(const std::string& outcome) { return outcome.rfind("error: ", 0) == 0; }

std::string expansion(const TokenStream& input) {
  auto result = varnable_derive(input);
  if (result.panic) return "panic: " + result.panic->message;
  return to_source_text(without_groups(result.tokens));
}

struct Case {
  const char* source;
  const char* expected;  // the shape, or `error: …`
};

// Where the groups go in the layouts that readers of the tree depend on.
const Case kLayouts[] = {
    // Visibility fragments, empty or not, on the item, a field and a variant:
    // the item's keyword stays its first token, names keep their places.
    {"⟦⟧ struct S { ⟦⟧ a: u8 }",
     "DeriveInput(Visibility(⟦ ⟧) struct S FieldsNamed({ Field(Visibility(⟦ ⟧) a : "
     "TypePath(Path(PathSegment(u8)))) }))"},
    {"⟦ pub ( crate ) ⟧ enum E { ⟦ pub ⟧ A }",
     "DeriveInput(Visibility(⟦ pub ( crate ) ⟧) enum E Variants({ Variant(Visibility(⟦ pub ⟧) "
     "A) }))"},
    {"⟦ ⟦ pub ⟧ ⟧ struct S;", "DeriveInput(Visibility(⟦ ⟦ pub ⟧ ⟧) struct S ;)"},
    {"pub ( in ⟦ a :: b ⟧ ) struct S;",
     "DeriveInput(Visibility(pub ( in ⟦ Path(PathSegment(a) : : PathSegment(b)) ⟧ )) struct S "
     ";)"},
    // In a tuple struct a group is a visibility only if it holds one.
    {"struct S(⟦ pub ⟧ ⟦ u8 ⟧, ⟦ crate :: A ⟧, ⟦ crate ⟧ u8);",
     "DeriveInput(struct S FieldsUnnamed(( Field(Visibility(⟦ pub ⟧) "
     "TypeGroup(⟦ TypePath(Path(PathSegment(u8))) ⟧)) , Field(TypeGroup(⟦ "
     "TypePath(Path(PathSegment(crate) : : PathSegment(A))) ⟧)) , Field(Visibility(⟦ crate ⟧) "
     "TypePath(Path(PathSegment(u8)))) )) ;)"},
    // Meta and path fragments in attributes: the Path and its arguments stay
    // children of the Attribute.
    {"#[⟦ a ( x ) ⟧] #[⟦ ⟦ b ⟧ = 1 ⟧] #[⟦ c ⟧ ( y )] struct S;",
     "DeriveInput(Attribute(# [ ⟦ Path(PathSegment(a)) AttrList(( x )) ⟧ ]) Attribute(# [ ⟦ ⟦ "
     "Path(PathSegment(b)) ⟧ AttrNameValue(= 1) ⟧ ]) Attribute(# [ ⟦ Path(PathSegment(c)) ⟧ "
     "AttrList(( y )) ]) struct S ;)"},
    // Path fragments as trait bounds, where a parenthesised bound has its
    // parentheses.
    {"struct S<T: ⟦ Clone ⟧ + ?⟦ Sized ⟧ + ( ⟦ Send ⟧ )> where T: for<'a> ⟦ Tr<'a> ⟧;",
     "DeriveInput(struct S Generics(< TypeParam(T : TraitBound(⟦ Path(PathSegment(Clone)) ⟧) + "
     "TraitBound(? ⟦ Path(PathSegment(Sized)) ⟧) + TraitBound(( ⟦ Path(PathSegment(Send)) ⟧ ))) "
     ">) WhereClause(where TypePredicate(TypePath(Path(PathSegment(T))) : "
     "TraitBound(BoundLifetimes(for < LifetimeParam(Lifetime(' a)) >) ⟦ "
     "Path(PathSegment(Tr AngleArgs(< Lifetime(' a) >))) ⟧))) ;)"},
    // Generic arguments: a type fragment is a type, a literal, expression or
    // block fragment a const argument.
    {"struct S<const N: usize = ⟦ 3 ⟧>(A<⟦ u8 ⟧, ⟦ 3 ⟧, ⟦ N + 1 ⟧, ⟦ { N } ⟧, ⟦ N ⟧>);",
     "DeriveInput(struct S Generics(< ConstParam(const N : TypePath(Path(PathSegment(usize))) = "
     "ExprGroup(⟦ ExprLit(3) ⟧)) >) FieldsUnnamed(( Field(TypePath(Path(PathSegment(A "
     "AngleArgs(< TypeGroup(⟦ TypePath(Path(PathSegment(u8))) ⟧) , ExprGroup(⟦ ExprLit(3) ⟧) , "
     "ExprGroup(⟦ ExprBinary(ExprPath(Path(PathSegment(N))) + ExprLit(1)) ⟧) , ExprGroup(⟦ "
     "ExprBlock(Block({ StmtExpr(ExprPath(Path(PathSegment(N)))) })) ⟧) , TypeGroup(⟦ "
     "TypePath(Path(PathSegment(N))) ⟧) >))))) )) ;)"},
    {"struct S(A<B = ⟦ u8 ⟧, C = ⟦ 1 ⟧>);",
     "DeriveInput(struct S FieldsUnnamed(( Field(TypePath(Path(PathSegment(A AngleArgs(< "
     "AssocType(B = TypeGroup(⟦ TypePath(Path(PathSegment(u8))) ⟧)) , AssocConst(C = "
     "ExprGroup(⟦ ExprLit(1) ⟧)) >))))) )) ;)"},
    {"struct S(<T as ⟦ Tr ⟧>::X, extern ⟦ \"C\" ⟧ fn(), Box<⟦ Tr ⟧ + Send>);",
     "DeriveInput(struct S FieldsUnnamed(( Field(TypePath(QSelf(< TypePath(Path(PathSegment(T))) "
     "as ⟦ Path(PathSegment(Tr)) ⟧ >) : : Path(PathSegment(X)))) , Field(TypeBareFn(Abi(extern ⟦ "
     "\"C\" ⟧) fn ( ))) , Field(TypePath(Path(PathSegment(Box AngleArgs(< "
     "TypeTraitObject(TraitBound(⟦ Path(PathSegment(Tr)) ⟧) + "
     "TraitBound(Path(PathSegment(Send)))) >))))) )) ;)"},
    // A lifetime fragment that a `+` follows begins a bare trait object; one
    // alone is a lifetime argument.
    {"struct S(Box<⟦ 'a ⟧ + Tr>, Cow<⟦ 'a ⟧, str>);",
     "DeriveInput(struct S FieldsUnnamed(( Field(TypePath(Path(PathSegment(Box AngleArgs(< "
     "TypeTraitObject(Lifetime(⟦ ' a ⟧) + TraitBound(Path(PathSegment(Tr)))) >))))) , "
     "Field(TypePath(Path(PathSegment(Cow AngleArgs(< Lifetime(⟦ ' a ⟧) , "
     "TypePath(Path(PathSegment(str))) >))))) )) ;)"},
    // Fragments a definition cannot take there.
    {"⟦⟧ ⟦⟧ struct S;", "error: expected one of `struct`, `enum`, `union`, found a macro fragment"},
    {"#[⟦⟧] struct S;", "error: unexpected end of input, expected identifier"},
    {"struct S<T: ⟦⟧>;", "error: unexpected end of input, expected identifier"},
    {"struct S(A<⟦⟧>);", "error: unexpected end of input, expected expression"},
    {"struct S(⟦⟧);", "error: unexpected end of input, expected type"},
    {"struct S { a: ⟦ u8 u8 ⟧ }", "error: unexpected token"},
};

TEST(ParseGroups, PutFragmentsWhereReadersExpectThem) {
  for (const Case& c : kLayouts) EXPECT_EQ(outcome(parse_derive_input, c.source), c.expected) << c.source;
}

// Definitions with fragments at every place one can stand: each parses,
// renders back, and expands as it would without the groups.
const char* const kDefinitions[] = {
    "⟦⟧ struct S<'a> { ⟦⟧ a: &'a u8, ⟦ pub ⟧ b: ⟦ u8 ⟧ }",
    "#[⟦ varn ( prove_covariance_manually ) ⟧] ⟦ pub ⟧ struct S<'a> { ⟦ pub ( crate ) ⟧ a: &'a u8, b: u8 }",
    "#[⟦ ⟦ varn ⟧ ( prove_covariance_manually ) ⟧] ⟦⟧ enum E<'a> { ⟦⟧ A(⟦⟧ &'a u8), B { ⟦ pub ⟧ x: u8 }, C }",
    "#[⟦ varn ⟧ ( prove_covariance_manually )] struct S<'a>(⟦ pub ⟧ ⟦ &'a u8 ⟧, ⟦⟧ ⟦ u16 ⟧);",
    "#[⟦ doc = \"x\" ⟧] #[⟦ derive ( Clone ) ⟧] struct S<'a, T: ⟦ Clone ⟧ + ?⟦ Sized ⟧ + ( ⟦ Send ⟧ ) = ⟦ u8 ⟧> "
    "where T: ⟦ Default ⟧, for<'b> &'b T: ⟦ PartialEq ⟧ { a: &'a T }",
    "struct S<'a, F: for<'b> ⟦ Fn ( &'b u8 ) ⟧, I: ⟦ Iterator<Item = ⟦ u8 ⟧> ⟧> { a: &'a F, i: I }",
    "struct S<'a, const N: usize = ⟦ 3 ⟧> { a: &'a [u8; ⟦ N ⟧], b: A<⟦ 3 ⟧, ⟦ { N + 1 } ⟧, ⟦ u8 ⟧, ⟦ - 1 ⟧> }",
    "struct S<'a, T> where T: ⟦ Tr<C = ⟦ 1 ⟧> ⟧ { a: &'a <T as ⟦ Tr ⟧>::X, f: extern ⟦ \"C\" ⟧ fn(), b: Box<⟦ Tr ⟧ + Send> }",
    "enum E { A = ⟦ 1 + 2 ⟧, B = ⟦ { 3 } ⟧, C = ⟦ - 1 ⟧ }",
    "struct S { a: u8 = ⟦ 1 ⟧, b: [u8; { ⟦ let x = 1 ⟧ ; ⟦ fn f() {} ⟧ match x { ⟦ 1 | 2 ⟧ => 1, ⟦ 3 ⟧ ..= ⟦ 5 ⟧ => 2, "
    "_ => ⟦ { 3 } ⟧ } }] }",
    "pub ( in ⟦ crate :: m ⟧ ) struct S<'a>(pub ( in ⟦ super :: m ⟧ ) &'a u8);",
    // Lifetime fragments: a declaration, a reference, an argument, a bound.
    "struct S<⟦ 'a ⟧, T: ⟦ 'a ⟧> { a: &⟦ 'a ⟧ T, b: Cow<⟦ 'a ⟧, str>, c: Box<dyn Tr + ⟦ 'a ⟧> }",
    "#[varn(prove_covariance_manually)] struct S<⟦ 'a ⟧> { a: &⟦ 'a ⟧ u8, b: [&⟦ 'a ⟧ u8; { ⟦ 'l ⟧: loop { break ⟦ 'l ⟧ 1 } }] }",
    "struct S<⟦ 'a ⟧> { a: Box<⟦ 'a ⟧ + Tr>, b: &⟦ 'a ⟧ (⟦ 'a ⟧ + Tr + Send) }",
};

TEST(ParseGroups, DefinitionsExpandAsWithoutTheGroups) {
  for (const char* source : kDefinitions) {
    TokenStream tokens = with_groups(source);
    auto parsed = parse_derive_input(tokens);
    ASSERT_TRUE(parsed.ok())
        << source << ": " << parsed.error.messages.at(0).text;
    const Tree& tree = parsed.tree;
    EXPECT_TRUE(same_tokens(render_node(tree, tree.root), tokens, true)) << source;
    std::string plain = expansion(without_groups(tokens));
    EXPECT_NE(plain.find("unsafe impl"), std::string::npos) << source << "\n" << plain;
    EXPECT_EQ(plain.find("compile_error"), std::string::npos) << source << "\n" << plain;
    EXPECT_EQ(expansion(tokens), plain) << source;
  }
}

// Fragments inside the expressions a definition can hold: patterns,
// statements and items in blocks, struct literals, const arguments.
const Case kInExpressions[] = {
    {"|⟦ x ⟧, ⟦ ( a, b ) ⟧: ⟦ T ⟧| x",
     "ExprClosure(| ClosureParam(PatGroup(⟦ PatIdent(x) ⟧)) , ClosureParam(PatGroup(⟦ PatTuple(( "
     "PatIdent(a) , PatIdent(b) )) ⟧) : TypeGroup(⟦ TypePath(Path(PathSegment(T))) ⟧)) | "
     "ExprPath(Path(PathSegment(x))))"},
    {"match v { ⟦ A | B ⟧ => 1, ⟦ S ⟧ { x } => x, ⟦ T ⟧ (y) => y, ⟦ 1 ⟧ ..= ⟦ 5 ⟧ | ..⟦ 0 ⟧ => 2 }",
     "ExprMatch(match ExprPath(Path(PathSegment(v))) { Arm(PatGroup(⟦ PatOr(PatIdent(A) | "
     "PatIdent(B)) ⟧) = > ExprLit(1) ,) Arm(PatStruct(⟦ Path(PathSegment(S)) ⟧ { FieldPat(x) }) = "
     "> ExprPath(Path(PathSegment(x))) ,) Arm(PatTupleStruct(⟦ Path(PathSegment(T)) ⟧ ( "
     "PatIdent(y) )) = > ExprPath(Path(PathSegment(y))) ,) Arm(PatOr(PatRange(PatGroup(⟦ "
     "PatLit(ExprLit(1)) ⟧) . . = PatGroup(⟦ PatLit(ExprLit(5)) ⟧)) | PatRange(. . PatGroup(⟦ "
     "PatLit(ExprLit(0)) ⟧))) = > ExprLit(2)) })"},
    // A statement or item fragment holding an item or `let` stays as written;
    // one holding a block-like expression needs no `;`.
    {"{ ⟦ let x: u8 = 1 ⟧; ⟦ #[inline] fn f() {} ⟧ #[a] ⟦ struct A; ⟧ ⟦ if a {} ⟧ ⟦ m! {} ⟧ ⟦ x ⟧ + 1 }",
     "ExprBlock(Block({ Verbatim(⟦ let x : u8 = 1 ⟧) StmtEmpty(;) Verbatim(⟦ # [ inline ] fn f ( ) "
     "{ } ⟧) Verbatim(# [ a ] ⟦ struct A ; ⟧) StmtExpr(ExprGroup(⟦ ExprIf(if "
     "ExprPath(Path(PathSegment(a))) Block({ })) ⟧)) StmtExpr(ExprGroup(⟦ "
     "ExprMacro(Path(PathSegment(m)) ! { }) ⟧)) StmtExpr(ExprBinary(ExprGroup(⟦ "
     "ExprPath(Path(PathSegment(x))) ⟧) + ExprLit(1))) }))"},
    {"{ #![⟦ allow ( x ) ⟧] ⟦ S ⟧ { a: 1 } }",
     "ExprBlock(Block({ Attribute(# ! [ ⟦ Path(PathSegment(allow)) AttrList(( x )) ⟧ ]) "
     "StmtExpr(ExprStruct(⟦ Path(PathSegment(S)) ⟧ { FieldValue(a : ExprLit(1)) })) }))"},
    // Where a struct literal cannot stand, the braces after a group are a block.
    {"if ⟦ c ⟧ {}",
     "ExprIf(if ExprGroup(⟦ ExprPath(Path(PathSegment(c))) ⟧) Block({ }))"},
    {"f::<⟦ 3 ⟧, ⟦ u8 ⟧>(⟦ x ⟧ as ⟦ u8 ⟧)",
     "ExprCall(ExprPath(Path(PathSegment(f : : AngleArgs(< ExprGroup(⟦ ExprLit(3) ⟧) , "
     "TypeGroup(⟦ TypePath(Path(PathSegment(u8))) ⟧) >)))) ( ExprCast(ExprGroup(⟦ "
     "ExprPath(Path(PathSegment(x))) ⟧) as TypeGroup(⟦ TypePath(Path(PathSegment(u8))) ⟧)) ))"},
    {"{ let ⟦ ( a, b ) ⟧ = t; for ⟦ x ⟧ in y {} }",
     "ExprBlock(Block({ StmtLocal(let PatGroup(⟦ PatTuple(( PatIdent(a) , PatIdent(b) )) ⟧) = "
     "ExprPath(Path(PathSegment(t))) ;) StmtExpr(ExprForLoop(for PatGroup(⟦ PatIdent(x) ⟧) in "
     "ExprPath(Path(PathSegment(y))) Block({ }))) }))"},
    {"{ ⟦⟧ }", "error: unexpected end of input, expected expression"},
    {"|⟦⟧| 1", "error: unexpected end of input, expected pattern"},
};

TEST(ParseGroups, FragmentsInsideExpressions) {
  for (const Case& c : kInExpressions) EXPECT_EQ(outcome(parse_expression, c.source), c.expected) << c.source;
}

// A generic argument's group is tried as a type, then as an expression;
// nested groups that fail as types only after their own arguments must not
// make that exponential.
TEST(ParseGroups, NestedAmbiguousArgumentsParseOnce) {
  std::string arg = "⟦ 1 ⟧";
  for (int i = 0; i < 24; ++i) arg = "⟦ a::<" + arg + ">() + 1 ⟧";
  std::string result = outcome(parse_type, "S<" + arg + ">");
  EXPECT_FALSE(is_error(result)) << result;
  EXPECT_EQ(result.rfind("TypePath(Path(PathSegment(S AngleArgs(< ExprGroup(⟦ ExprBinary(", 0), 0u) << result;
}

}  // namespace
}  // namespace varn
