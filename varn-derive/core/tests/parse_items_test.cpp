// Derive inputs: structs, enums and unions with their attributes,
// visibilities, generics, where clauses, fields and variants.
#include <gtest/gtest.h>

#include <string>

#include "parse_check.h"

namespace varn {
namespace {

using testing::is_shape;
using testing::parse_outcome;

// Checks parse_derive_input against tables of small definitions. A row's source goes through
// item_outcome, which reduces lexing, parsing and the resulting tree to one string; the tests
// compare that string or only ask whether it is a shape. Exact layouts, forms that merely have to
// parse, and errors with their columns have separate tables, so a new syntax form usually means a
// new row and no new test code. Unbalanced delimiters and very deep nesting are tested outside the
// tables.
struct Case {
  const char* source;
  // In a shape a node is its name followed by its children in parentheses, and tokens stand apart
  // by a space: `b::c` shows as `PathSegment(b) : : PathSegment(c)` and `'a` as `Lifetime(' a)`.
  // In `AttrList(( x ))` the outer parentheses belong to the notation and the inner ones are
  // tokens of the source. Columns count from 1.
  const char* expected;  // the shape, or `error: ... @column`
};

// The item has to use up the input: `struct S; x` starts with a complete item, yet comes back as
// an error at the `x`, column 11. Text that the lexer refuses comes back as plain `lex error`,
// without a column.
std::string item_outcome(const char* source) { return parse_outcome(parse_derive_input, source); }

// The layouts that readers of the tree depend on.
const Case kItemShapes[] = {
    {"struct S;", "DeriveInput(struct S ;)"},
    {"struct S where;", "DeriveInput(struct S WhereClause(where) ;)"},
    {"pub struct S { a: u8, }",
     "DeriveInput(Visibility(pub) struct S FieldsNamed({ Field(a : "
     "TypePath(Path(PathSegment(u8)))) , }))"},
    {"struct S<T>(pub T) where T: Copy;",
     "DeriveInput(struct S Generics(< TypeParam(T) >) FieldsUnnamed(( Field(Visibility(pub) "
     "TypePath(Path(PathSegment(T)))) )) WhereClause(where TypePredicate(TypePath(Path("
     "PathSegment(T))) : TraitBound(Path(PathSegment(Copy))))) ;)"},
    {"struct S<'a: 'b + 'c, #[may_dangle] T: ?Sized + 'a = u8, const N: usize = 3,> {}",
     "DeriveInput(struct S Generics(< LifetimeParam(Lifetime(' a) : Lifetime(' b) + Lifetime(' "
     "c)) , TypeParam(Attribute(# [ Path(PathSegment(may_dangle)) ]) T : TraitBound(? "
     "Path(PathSegment(Sized))) + Lifetime(' a) = TypePath(Path(PathSegment(u8)))) , "
     "ConstParam(const N : TypePath(Path(PathSegment(usize))) = ExprLit(3)) , >) FieldsNamed({ "
     "}))"},
    {"enum E<T> where T: 'static, { A, B(T), C { x: T } = 1, }",
     "DeriveInput(enum E Generics(< TypeParam(T) >) WhereClause(where "
     "TypePredicate(TypePath(Path(PathSegment(T))) : Lifetime(' static)) ,) Variants({ "
     "Variant(A) , Variant(B FieldsUnnamed(( Field(TypePath(Path(PathSegment(T)))) ))) , "
     "Variant(C FieldsNamed({ Field(x : TypePath(Path(PathSegment(T)))) }) = ExprLit(1)) , }))"},
    {"enum E {}", "DeriveInput(enum E Variants({ }))"},
    {"union U { a: u8 }",
     "DeriveInput(union U FieldsNamed({ Field(a : TypePath(Path(PathSegment(u8)))) }))"},
    {"#[a] #[b::c(x)] #[d = 1 + 2] #![e] struct S;",
     "DeriveInput(Attribute(# [ Path(PathSegment(a)) ]) Attribute(# [ Path(PathSegment(b) : : "
     "PathSegment(c)) AttrList(( x )) ]) Attribute(# [ Path(PathSegment(d)) AttrNameValue(= 1 + "
     "2) ]) Attribute(# ! [ Path(PathSegment(e)) ]) struct S ;)"},
    {"/// Docs.\nstruct S;",
     "DeriveInput(Attribute(# [ Path(PathSegment(doc)) AttrNameValue(= r\" Docs.\") ]) struct S "
     ";)"},
    {"#[inert <T>] struct S;",
     "DeriveInput(Attribute(# [ Path(PathSegment(inert)) Verbatim(< T >) ]) struct S ;)"},
    // Visibilities, and the tuple field whose type follows a plain `pub`.
    {"struct S(pub(crate) u8, pub(self) u8, pub(super) u8, pub(in a::b) u8, pub (u8, u16));",
     "DeriveInput(struct S FieldsUnnamed(( Field(Visibility(pub ( crate )) "
     "TypePath(Path(PathSegment(u8)))) , Field(Visibility(pub ( self )) "
     "TypePath(Path(PathSegment(u8)))) , Field(Visibility(pub ( super )) "
     "TypePath(Path(PathSegment(u8)))) , Field(Visibility(pub ( in Path(PathSegment(a) : : "
     "PathSegment(b)) )) TypePath(Path(PathSegment(u8)))) , Field(Visibility(pub) TypeTuple(( "
     "TypePath(Path(PathSegment(u8))) , TypePath(Path(PathSegment(u16))) ))) )) ;)"},
    {"struct S { #[a] pub unsafe f: u8 = 7 }",
     "DeriveInput(struct S FieldsNamed({ Field(Attribute(# [ Path(PathSegment(a)) ]) "
     "Visibility(pub) unsafe f : TypePath(Path(PathSegment(u8))) = ExprLit(7)) }))"},
    {"struct S(unsafe fn());",
     "DeriveInput(struct S FieldsUnnamed(( Field(TypeBareFn(unsafe fn ( ))) )) ;)"},
    {"crate struct S;", "DeriveInput(Visibility(crate) struct S ;)"},
    // `try`, `async`, `await` and `dyn` are names in 2015 code.
    {"struct try { try: u32 }",
     "DeriveInput(struct try FieldsNamed({ Field(try : TypePath(Path(PathSegment(u32)))) }))"},
    {"enum await { async(dyn) }",
     "DeriveInput(enum await Variants({ Variant(async FieldsUnnamed(( "
     "Field(TypePath(Path(PathSegment(dyn)))) ))) }))"},
};

TEST(ParseItem, BuildsTheLayoutOfEachForm) {
  // EXPECT_EQ compares characters here because item_outcome returns a std::string; with two `const
  // char*` it would compare addresses. A failed row does not stop the loop, and the streamed
  // source tells which row it was.
  for (const Case& c : kItemShapes) EXPECT_EQ(item_outcome(c.source), c.expected) << c.source;
}

// Several rows hinge on what follows a word. In `pub union union` the first `union` is the
// keyword, since a name comes after it, and the second is that name. `crate::A` as a tuple field
// is a type, while the `crate` of `crate struct S;` is a visibility.
const char* const kItemsThatParse[] = {
    "pub(crate) struct S<'a, T: Tr<'a> + 'a, const N: usize = { N + 1 }> where T: Copy { a: &'a [T; N] }",
    "struct S<const N: i32 = -1>;",
    "struct S<T = ()>(T,);",
    "struct S<F> where for<'a> F: Fn(&'a u8) -> &'a u8, F: Send, 'static: 'static { f: F }",
    "struct S<T> where T: Iterator<Item: Copy>, <T as Iterator>::Item: Default;",
    "struct S(Box<dyn Fn() + Send>, Box<Error + 'static>, pub fn() -> u8);",
    "struct S { r#type: r#u8, union: u8, default: u8, auto: u8, dyn: u8 }",
    "pub union union { a: u8 }",
    "enum E { A = 1 << 3, B = -2, C = { 4 } }",
    "enum E { #[cfg(x)] pub A(#[a] u8,), B {}, C() }",
    "#[rustfmt::skip] #[::a::b] #[a { x }] #[a [x]] enum E { A }",
    "#[unsafe(no_mangle)] struct S;",
    "struct S<T: ~const Tr + const Tr2 + async Fn() + !Send>(T);",
    "struct S(pub(in crate::a) m!(x), crate::A);",
    "enum async { await { try: try::await<async>, dyn: dyn<u8> }, try = 1 }",
    "struct S<async, 'try, T: async + dyn::Tr>(&'try async, dyn!(x), Box<dyn>, [u8; try::N]);",
    "struct S<T>(T) where T: try::Tr<await = async>;",
};

// No expected layout is given here, so passing does not tell which nodes were built. A form whose
// layout a reader of the tree relies on belongs in kItemShapes.
TEST(ParseItem, AcceptsTheLanguagesDefinitionsAndRendersThemBack) {
  for (const char* source : kItemsThatParse)
    EXPECT_TRUE(is_shape(item_outcome(source))) << source << ": " << item_outcome(source);
}

// The first token that does not fit gets the error; at the end of a group
// its closing delimiter does, at the end of the input the last token.
const Case kItemErrors[] = {
    {"struct S; x", "error: unexpected token after the item @11"},
    {"fn f() {}", "error: expected one of `struct`, `enum`, `union`, found `fn` @1"},
    {"pub union", "error: expected one of `struct`, `enum`, `union`, found `union` @5"},
    {"struct S(u8)", "error: unexpected end of input, expected `where` or `;` @12"},
    {"struct S(u8) where T: A", "error: unexpected end of input, expected `,` or `;` @23"},
    {"struct S x", "error: expected one of `<`, `where`, `{`, `(`, `;`, found `x` @10"},
    {"struct S<T> x", "error: expected one of `where`, `{`, `(`, `;`, found `x` @13"},
    {"enum E x", "error: expected one of `<`, `where`, `{`, found `x` @8"},
    {"struct S where T: A x", "error: expected one of `,`, `{`, `;`, found `x` @21"},
    {"struct { }", "error: expected type name, found `{` @8"},
    {"struct S { a: u8 b: u8 }", "error: expected `,` or `}`, found `b` @18"},
    {"struct S { a u8 }", "error: expected `:`, found `u8` @14"},
    {"struct S { a: Vec<u8 }", "error: unexpected end of input, expected `,` or `>` @22"},
    {"struct S<T U>;", "error: expected `,` or `>`, found `U` @12"},
    {"struct S<T: + 'a>;", "error: expected `,` or `>`, found `+` @13"},
    {"struct S<'a: T>;", "error: expected `,` or `>`, found `T` @14"},
    {"struct S<const N>;", "error: expected `:`, found `>` @17"},
    {"enum E { A B }", "error: expected `,` or `}`, found `B` @12"},
    {"enum E { 1 }", "error: expected variant name, found literal `1` @10"},
    {"#[= c] struct S;", "error: expected identifier, found `=` @3"},
    {"#[] struct S;", "error: unexpected end of input, expected identifier @3"},
    {"#[a =] struct S;", "error: unexpected end of input, expected a value after `=` @6"},
};

// The expected tokens narrow as the item goes on. After `struct S` they are `<`, `where`, `{`, `(`
// or `;`; once `<T>` is read, `<` drops out; after a where clause `(` is gone as well, since tuple
// fields stand before the clause. Accepting a new token at one of these points changes the message
// and so the row.
TEST(ParseItem, RefusesAtTheFirstTokenThatDoesNotFit) {
  for (const Case& c : kItemErrors) EXPECT_EQ(item_outcome(c.source), c.expected) << c.source;
}

// Angle brackets are plain punctuation, not delimiters. A missing `>` therefore gets through the
// lexer, and `struct S { a: Vec<u8 }` sits in kItemErrors with a parser message at column 22,
// while the inputs below stop at the lexer.
TEST(ParseItem, NeverSeesUnbalancedDelimiters) {
  // The compiler hands over balanced groups only; the lexer refuses the rest.
  EXPECT_EQ(item_outcome("struct S { a: (u8 }"), "lex error");
  EXPECT_EQ(item_outcome("struct S { a: u8"), "lex error");
}

TEST(ParseItem, RefusesNestingPastTheBound) {
  std::string source = "struct S { a: ";
  for (int i = 0; i < 100000; ++i) source += "(";
  source += "u8";
  // As many closers as openers: with one fewer the lexer would refuse the text and the nesting
  // bound would go untested.
  for (int i = 0; i < 100000; ++i) source += ")";
  source += " }";
  std::string outcome = item_outcome(source.c_str());
  // Searches for the phrase alone, so the column where parsing gives up may move with the bound.
  // The message is cut to 80 characters because the source alone has about 200,000.
  EXPECT_NE(outcome.find("nesting too deep"), std::string::npos) << outcome.substr(0, 80);
}

}  // namespace
}  // namespace varn
