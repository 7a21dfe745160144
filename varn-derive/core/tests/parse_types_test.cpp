// Types, paths, bounds and where-clause predicates: what parses into which
// nodes, what renders back, and what is refused where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_check.h"

namespace varn {
namespace {

using testing::is_error;
using testing::is_shape;
using testing::parse_outcome;

// Runs parse_type and parse_where_predicate over tables of source text and checks the string that
// comes back: an exact shape, some shape, or an error with its column. Two small wrappers pick the
// entry point. Very deep inputs are put together with repeat instead of standing in a table, and a
// type inside an invisible group is built token by token and handed to parse_type directly.
struct Case {
  const char* source;
  // The text is compared in full, so the column counts too: it starts at 1, points at the first
  // character of the token blamed, and is 0 for empty input. `Vec<u8` ends too early and blames
  // its last token, `u8`, at column 5.
  const char* expected;  // the shape, or `error: ... @column`
};

// The type has to be the whole input. `T: Copy` has the form of a predicate, but as a type it is
// complete after `T`, so it yields an error at the `:` in column 2.
std::string type_outcome(const char* source) { return parse_outcome(parse_type, source); }
std::string predicate_outcome(const char* source) {
  return parse_outcome(parse_where_predicate, source);
}

// The layouts that readers of the tree depend on, one case per form.
const Case kTypeShapes[] = {
    {"u8", "TypePath(Path(PathSegment(u8)))"},
    {"::a::B<'a, T>",
     "TypePath(Path(: : PathSegment(a) : : PathSegment(B AngleArgs(< Lifetime(' a) , "
     "TypePath(Path(PathSegment(T))) >))))"},
    {"Vec::<u8>",
     "TypePath(Path(PathSegment(Vec : : AngleArgs(< TypePath(Path(PathSegment(u8))) >))))"},
    {"<T as Tr<'a>>::X",
     "TypePath(QSelf(< TypePath(Path(PathSegment(T))) as Path(PathSegment(Tr AngleArgs(< "
     "Lifetime(' a) >))) >) : : Path(PathSegment(X)))"},
    {"<[u8]>::Y",
     "TypePath(QSelf(< TypeSlice([ TypePath(Path(PathSegment(u8))) ]) >) : : "
     "Path(PathSegment(Y)))"},
    {"&'a mut T", "TypeReference(& Lifetime(' a) mut TypePath(Path(PathSegment(T))))"},
    {"&&T", "TypeReference(& TypeReference(& TypePath(Path(PathSegment(T)))))"},
    {"*const *mut T", "TypePtr(* const TypePtr(* mut TypePath(Path(PathSegment(T)))))"},
    {"[T; 4]", "TypeArray([ TypePath(Path(PathSegment(T))) ; ExprLit(4) ])"},
    {"[T]", "TypeSlice([ TypePath(Path(PathSegment(T))) ])"},
    {"()", "TypeTuple(( ))"},
    {"(T,)", "TypeTuple(( TypePath(Path(PathSegment(T))) , ))"},
    {"(T)", "TypeParen(( TypePath(Path(PathSegment(T))) ))"},
    {"!", "TypeNever(!)"},
    {"_", "TypeInfer(_)"},
    {"m!(a, b)", "TypeMacro(Path(PathSegment(m)) ! ( a , b ))"},
    {"Tr<Item = u8, Out<'a> = &'a u8, N = 3, Item: Copy + 'a>",
     "TypePath(Path(PathSegment(Tr AngleArgs(< AssocType(Item = TypePath(Path(PathSegment(u8)))) "
     ", AssocType(Out AngleArgs(< Lifetime(' a) >) = TypeReference(& Lifetime(' a) "
     "TypePath(Path(PathSegment(u8))))) , AssocConst(N = ExprLit(3)) , Constraint(Item : "
     "TraitBound(Path(PathSegment(Copy))) + Lifetime(' a)) >))))"},
    {"A<-1, M>",
     "TypePath(Path(PathSegment(A AngleArgs(< ExprUnary(- ExprLit(1)) , "
     "TypePath(Path(PathSegment(M))) >))))"},
    {"Fn(A) -> B",
     "TypePath(Path(PathSegment(Fn ParenArgs(( TypePath(Path(PathSegment(A))) ) ReturnType(- > "
     "TypePath(Path(PathSegment(B))))))))"},
    {"for<'a> unsafe extern \"C\" fn(x: &'a u8, _: u8, ...,) -> u8",
     "TypeBareFn(BoundLifetimes(for < LifetimeParam(Lifetime(' a)) >) unsafe Abi(extern \"C\") fn "
     "( BareFnArg(x : TypeReference(& Lifetime(' a) TypePath(Path(PathSegment(u8))))) , "
     "BareFnArg(_ : TypePath(Path(PathSegment(u8)))) , Variadic(. . . ,) ) ReturnType(- > "
     "TypePath(Path(PathSegment(u8)))))"},
    {"extern fn(#[a] u8)",
     "TypeBareFn(Abi(extern) fn ( BareFnArg(Attribute(# [ Path(PathSegment(a)) ]) "
     "TypePath(Path(PathSegment(u8)))) ))"},
    {"dyn A + 'a",
     "TypeTraitObject(dyn TraitBound(Path(PathSegment(A))) + Lifetime(' a))"},
    {"impl ?Sized + ~const A + (for<'a> B<'a>) + use<'a, T>",
     "TypeImplTrait(impl TraitBound(? Path(PathSegment(Sized))) + TraitBound(~ const "
     "Path(PathSegment(A))) + TraitBound(( BoundLifetimes(for < LifetimeParam(Lifetime(' a)) >) "
     "Path(PathSegment(B AngleArgs(< Lifetime(' a) >))) )) + PreciseCapture(use < Lifetime(' a) , "
     "T >))"},
    // Bare trait objects of old editions: the path becomes the first bound.
    {"Box<Error + 'static>",
     "TypePath(Path(PathSegment(Box AngleArgs(< TypeTraitObject(TraitBound(Path(PathSegment("
     "Error))) + Lifetime(' static)) >))))"},
    {"Fn() -> u8 + Send",
     "TypeTraitObject(TraitBound(Path(PathSegment(Fn ParenArgs(( ) ReturnType(- > "
     "TypePath(Path(PathSegment(u8)))))))) + TraitBound(Path(PathSegment(Send))))"},
    {"(Tr) + Send",
     "TypeTraitObject(TraitBound(( Path(PathSegment(Tr)) )) + TraitBound(Path(PathSegment(Send))))"},
    {"for<'a> Tr<'a>",
     "TypeTraitObject(TraitBound(BoundLifetimes(for < LifetimeParam(Lifetime(' a)) >) "
     "Path(PathSegment(Tr AngleArgs(< Lifetime(' a) >)))))"},
    // A bare trait object may begin with a lifetime or a `?` bound, as the
    // bounds after `dyn` may (see the table of bound lists below).
    {"Box<'a + Tr>",
     "TypePath(Path(PathSegment(Box AngleArgs(< TypeTraitObject(Lifetime(' a) + "
     "TraitBound(Path(PathSegment(Tr)))) >))))"},
    // A lifetime is an argument of its own unless a `+` follows it.
    {"A<'a, 'b + Tr, Item = 'c + Tr>",
     "TypePath(Path(PathSegment(A AngleArgs(< Lifetime(' a) , TypeTraitObject(Lifetime(' b) + "
     "TraitBound(Path(PathSegment(Tr)))) , AssocType(Item = TypeTraitObject(Lifetime(' c) + "
     "TraitBound(Path(PathSegment(Tr))))) >))))"},
    {"&'b ('a + Tr)",
     "TypeReference(& Lifetime(' b) TypeParen(( TypeTraitObject(Lifetime(' a) + "
     "TraitBound(Path(PathSegment(Tr)))) )))"},
    // Where a `+` cannot continue the type, the object is its first bound
    // alone: `Fn() -> 'a + Tr` is `(Fn() -> 'a) + Tr`, as rustc parses it.
    {"Fn() -> 'a + Tr",
     "TypeTraitObject(TraitBound(Path(PathSegment(Fn ParenArgs(( ) ReturnType(- > "
     "TypeTraitObject(Lifetime(' a))))))) + TraitBound(Path(PathSegment(Tr))))"},
    {"&?Sized", "TypeReference(& TypeTraitObject(TraitBound(? Path(PathSegment(Sized)))))"},
    // `dyn` is a keyword only before a bound; in 2015 code it is also a name.
    {"Vec<dyn>", "TypePath(Path(PathSegment(Vec AngleArgs(< TypePath(Path(PathSegment(dyn))) >))))"},
    {"dyn<u8>", "TypePath(Path(PathSegment(dyn AngleArgs(< TypePath(Path(PathSegment(u8))) >))))"},
    {"dyn!(x)", "TypeMacro(Path(PathSegment(dyn)) ! ( x ))"},
    {"&dyn", "TypeReference(& TypePath(Path(PathSegment(dyn))))"},
    {"try::await<async>",
     "TypePath(Path(PathSegment(try) : : PathSegment(await AngleArgs(< "
     "TypePath(Path(PathSegment(async))) >))))"},
};

// Rows often differ by one token that decides the node. `(T)` is a TypeParen and `(T,)` a
// TypeTuple; `Item = u8` is an AssocType, `N = 3` an AssocConst and `Item: Copy` a Constraint. In
// `Fn() -> u8 + Send` the `+` does not extend the return type: it makes the whole a trait object
// of two bounds.
TEST(ParseType, BuildsTheLayoutOfEachForm) {
  for (const Case& c : kTypeShapes) EXPECT_EQ(type_outcome(c.source), c.expected) << c.source;
}

// Bound lists that old editions write without `dyn`: the bare object is the
// `dyn` one without its keyword, node for node, so that whatever reads a
// trait object's bounds reads them alike.
TEST(ParseType, BareTraitObjectsAreDynOnesWithoutTheKeyword) {
  const Case cases[] = {
      {"'a + Tr", "Lifetime(' a) + TraitBound(Path(PathSegment(Tr)))"},
      {"'a + Tr + Send",
       "Lifetime(' a) + TraitBound(Path(PathSegment(Tr))) + TraitBound(Path(PathSegment(Send)))"},
      {"'a + (Tr) + Send",
       "Lifetime(' a) + TraitBound(( Path(PathSegment(Tr)) )) + TraitBound(Path(PathSegment(Send)))"},
      {"'a + ?Sized", "Lifetime(' a) + TraitBound(? Path(PathSegment(Sized)))"},
      {"'a + for<'b> Tr<'b>",
       "Lifetime(' a) + TraitBound(BoundLifetimes(for < LifetimeParam(Lifetime(' b)) >) "
       "Path(PathSegment(Tr AngleArgs(< Lifetime(' b) >))))"},
      {"'static + Fn(&u8) -> u8",
       "Lifetime(' static) + TraitBound(Path(PathSegment(Fn ParenArgs(( TypeReference(& "
       "TypePath(Path(PathSegment(u8)))) ) ReturnType(- > TypePath(Path(PathSegment(u8))))))))"},
      {"'a + 'b", "Lifetime(' a) + Lifetime(' b)"},
      {"'a +", "Lifetime(' a) +"},
      {"?Sized + Tr", "TraitBound(? Path(PathSegment(Sized))) + TraitBound(Path(PathSegment(Tr)))"},
      {"Tr + 'a", "TraitBound(Path(PathSegment(Tr))) + Lifetime(' a)"},
      {"(Tr) + 'a", "TraitBound(( Path(PathSegment(Tr)) )) + Lifetime(' a)"},
  };
  for (const Case& c : cases) {
    const std::string bounds = c.expected;
    EXPECT_EQ(type_outcome(c.source), "TypeTraitObject(" + bounds + ")") << c.source;
    EXPECT_EQ(type_outcome(("dyn " + std::string(c.source)).c_str()), "TypeTraitObject(dyn " + bounds + ")")
        << c.source;
  }
}

// A type that begins with a lifetime, wherever a type can stand; each
// renders back token for token.
TEST(ParseType, TakesALifetimeFirstObjectWhereverATypeGoes) {
  const char* const types[] = {
      "Vec<Box<'a + Tr>>",
      "&'b mut ('a + Tr + Send)",
      "*const ('a + Tr)",
      "(u8, 'a + Tr)",
      "('a + Tr,)",
      "(('a + Tr))",
      "['a + Tr; 2]",
      "['a + Tr]",
      "fn('a + Tr, x: 'b + Tr) -> Box<'a + Tr>",
      "Box<Fn(&('a + Tr)) -> Box<'a + Tr> + 'a>",
      "Box<Iterator<Item = &'a ('a + Tr)>>",
      "<'a + Tr as Tr3>::X",
      "<'a + Tr>::X",
      "Box<for<'b> Tr<'b> + 'a>",
      "A<Item<'a + Tr> = u8>",
  };
  for (const char* source : types)
    EXPECT_TRUE(is_shape(type_outcome(source))) << source << ": " << type_outcome(source);
}

// Forms whose nodes the table above already pins down, in combinations and
// spellings that must parse and render back token for token.
const char* const kTypesThatParse[] = {
    "Self::Item",
    "crate::a::B",
    "super::B",
    "self::B",
    "r#type::r#fn",
    "<T>::X",
    "<<T as A>::B as C>::D",
    "<T as ::a::Tr>::X<'a>",
    "Vec<Vec<Vec<u8>>>",
    "HashMap<K, V,>",
    "A<{ N + 1 }, 'static, \"s\", true, b'x'>",
    "Tr<Item<'a>: Copy, Out = dyn Fn(u8) -> u8 + 'a>",
    "F<X = Y<Z>>",
    "&'a [&'b mut [(u8, &'c str); 3]]",
    "[[u8; 2]; N]",
    "(u8, (u16, u32), ())",
    "&(dyn A + Send)",
    "Box<dyn Error + Send + Sync + 'static>",
    "Box<dyn for<'a> Fn(&'a u8) -> &'a u8 + Send + 'a>",
    "Box<Fn() + Send>",
    "&'a mut dyn FnMut(u8)",
    "*const dyn Any",
    "dyn ::a::Tr",
    "impl Iterator<Item = u8> + 'a",
    "impl async Fn() + const Tr + !Send",
    "fn()",
    "fn() -> !",
    "fn() -> impl Tr",
    "unsafe fn(u8) -> fn(u8) -> u8",
    "extern \"C\" fn(*const u8, ...)",
    "fn(#[a] x: u8, #[b] ...)",
    "for<'a, 'b: 'a> fn(&'a u8, &'b u8)",
    "Option<fn(&mut Formatter<'_>) -> Result>",
    "PhantomData<fn() -> T>",
    "m![x]",
    "a::m! { x }",
    "Vec<m!()>",
};

// The rows also exercise joined characters: the `>>>` that ends `Vec<Vec<Vec<u8>>>` has to close
// three argument lists one by one. No layout is compared, so a form whose nodes matter needs a row
// in kTypeShapes as well.
TEST(ParseType, AcceptsTheLanguagesTypesAndRendersThemBack) {
  for (const char* source : kTypesThatParse)
    EXPECT_TRUE(is_shape(type_outcome(source))) << source << ": " << type_outcome(source);
}

const Case kPredicateShapes[] = {
    {"T: 'static", "TypePredicate(TypePath(Path(PathSegment(T))) : Lifetime(' static))"},
    {"'a: 'b + 'c", "LifetimePredicate(Lifetime(' a) : Lifetime(' b) + Lifetime(' c))"},
    {"for<'a> F: Fn(&'a u8)",
     "TypePredicate(BoundLifetimes(for < LifetimeParam(Lifetime(' a)) >) "
     "TypePath(Path(PathSegment(F))) : TraitBound(Path(PathSegment(Fn ParenArgs(( "
     "TypeReference(& Lifetime(' a) TypePath(Path(PathSegment(u8)))) ))))))"},
    {"T: ?for<'a> Tr<'a> + for<'b> ?Tr2",
     "TypePredicate(TypePath(Path(PathSegment(T))) : TraitBound(? BoundLifetimes(for < "
     "LifetimeParam(Lifetime(' a)) >) Path(PathSegment(Tr AngleArgs(< Lifetime(' a) >)))) + "
     "TraitBound(BoundLifetimes(for < LifetimeParam(Lifetime(' b)) >) ? "
     "Path(PathSegment(Tr2))))"},
    {"T:", "TypePredicate(TypePath(Path(PathSegment(T))) :)"},
    {"T: A +", "TypePredicate(TypePath(Path(PathSegment(T))) : TraitBound(Path(PathSegment(A))) +)"},
    // `async` modifies a bound only before one: else it names the trait.
    {"T: async Fn() + async",
     "TypePredicate(TypePath(Path(PathSegment(T))) : TraitBound(async Path(PathSegment(Fn "
     "ParenArgs(( ))))) + TraitBound(Path(PathSegment(async))))"},
    {"T: async + Send",
     "TypePredicate(TypePath(Path(PathSegment(T))) : TraitBound(Path(PathSegment(async))) + "
     "TraitBound(Path(PathSegment(Send))))"},
    // A lifetime that a `+` follows begins the bounded type, not a lifetime
    // predicate.
    {"'a + Tr: Send",
     "TypePredicate(TypeTraitObject(Lifetime(' a) + TraitBound(Path(PathSegment(Tr)))) : "
     "TraitBound(Path(PathSegment(Send))))"},
};

TEST(ParseWherePredicate, BuildsLifetimeAndTypePredicates) {
  for (const Case& c : kPredicateShapes)
    EXPECT_EQ(predicate_outcome(c.source), c.expected) << c.source;
  for (const char* source :
       {"<T as Tr>::X: Copy", "Vec<T>: Clone + Send", "[T; N]: Default", "&'a T: Tr<'a>",
        "T: async Fn() + use<'a>", "T: (?Sized)", "T: ~const Tr", "for<'b> 'a + Tr<'b>: Send",
        "T: AsRef<'a + Tr> + Tr3<X = 'a + Tr>", "?Sized + Tr: Send"})
    EXPECT_TRUE(is_shape(predicate_outcome(source))) << source << ": " << predicate_outcome(source);
}

// The first token that does not fit gets the error; at the end of a group
// its closing delimiter does, at the end of the input the last token.
const Case kTypeErrors[] = {
    {"", "error: unexpected end of input, expected type @0"},
    {"struct", "error: expected type, found `struct` @1"},
    {"Vec<u8", "error: unexpected end of input, expected `,` or `>` @5"},
    {"Vec<u8 u16>", "error: expected `,` or `>`, found `u16` @8"},
    {"a::", "error: unexpected end of input, expected identifier @3"},
    {"*T", "error: expected `const` or `mut`, found `T` @2"},
    {"[u8 u16]", "error: expected `;` or `]`, found `u16` @5"},
    {"(u8 u16)", "error: expected `,` or `)`, found `u16` @5"},
    {"fn(..., u8)", "error: expected `)` after `...`, found `u8` @9"},
    {"<T as Tr::X", "error: unexpected end of input, expected `as` or `>` @11"},
    {"<T>X", "error: expected `::`, found `X` @4"},
    {"impl", "error: unexpected end of input, expected trait bound @1"},
    // After `&` a `+` would be ambiguous: it ends the type.
    {"&dyn A + Send", "error: unexpected token after the type @8"},
    // Only a parenthesised trait bound can start a `+` list.
    {"Box<(A, B) + C>", "error: expected `)`, found `,` @7"},
    // `->` is one operator only when its characters are joined.
    {"Fn() - > u8", "error: unexpected token after the type @6"},
    {"u8 u16", "error: unexpected token after the type @4"},
    {"T: Copy", "error: unexpected token after the type @2"},
    // A lifetime alone is no type, nor is one that a `+` follows where the
    // `+` cannot continue the type (rustc refuses both).
    {"'a", "error: expected type, found `'` @1"},
    {"('a)", "error: expected type, found `'` @2"},
    {"['a; 2]", "error: expected type, found `'` @2"},
    {"fn('a)", "error: expected type, found `'` @4"},
    {"Tr<Item = 'a>", "error: expected type, found `'` @11"},
    {"&'b 'a + Tr", "error: unexpected token after the type @8"},
    {"*const 'a + Tr", "error: unexpected token after the type @11"},
    {"fn() -> 'a + Tr", "error: unexpected token after the type @12"},
    {"('a + Tr) + Send", "error: expected identifier, found `'` @2"},
    {"'a + ('b)", "error: expected identifier, found `'` @7"},
};

// Where parsing stops shows how the text before was read. `&dyn A + Send` fails at the `+`, column
// 8, because the reference ends after `A`, whereas `&(dyn A + Send)` in kTypesThatParse is
// accepted.
TEST(ParseType, RefusesAtTheFirstTokenThatDoesNotFit) {
  for (const Case& c : kTypeErrors) EXPECT_EQ(type_outcome(c.source), c.expected) << c.source;
  EXPECT_EQ(predicate_outcome("T Copy"), "error: expected `:`, found `Copy` @3");
  // With a lifetime on the left the bounds are lifetimes too. `T` is not taken as one, the
  // predicate ends before it, and the leftover token is reported at column 5.
  EXPECT_EQ(predicate_outcome("'a: T"), "error: unexpected token after the predicate @5");
}

// Builds the nested inputs below: repeat("Vec<", 2) + "u8" + repeat(">", 2) gives `Vec<Vec<u8>>`.
// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Nesting past the bound is an error, never a stack overflow, however deep.
TEST(ParseType, RefusesNestingPastTheBound) {
  // Deep enough that one stack frame per level would add up to megabytes: at 100 bytes a frame, 10
  // MB. An overflow would kill the test program instead of failing one expectation.
  const int deep = 100000;
  // The inputs nest by different routes, among them generic arguments, references, return types
  // and qualified paths. A route that recursed without the depth check would overflow on its own
  // input even if the others were refused, so a new way of nesting types deserves an entry here.
  // Openers and closers match in number, since the lexer refuses an unbalanced `[` or `(`.
  const std::string cases[] = {
      repeat("Vec<", deep) + "u8" + repeat(">", deep),
      repeat("&", deep) + "u8",
      repeat("[", deep) + "u8" + repeat("]", deep),
      repeat("(", deep) + "u8" + repeat(")", deep),
      repeat("fn() -> ", deep) + "u8",
      repeat("<", deep) + "T" + repeat(">::X", deep),
      repeat("Tr<A = ", deep) + "u8" + repeat(">", deep),
      repeat("Box<dyn Fn(", deep) + repeat(")>", deep),
  };
  for (const std::string& source : cases) {
    std::string outcome = type_outcome(source.c_str());
    // Both halves are needed: is_error rules out a successful parse, and the phrase rules out an
    // error with another cause, such as a slip in the input itself.
    EXPECT_TRUE(is_error(outcome) && outcome.find("nesting too deep") != std::string::npos)
        << source.substr(0, 16) << ": " << outcome.substr(0, 80);
  }
  // Real code nests far less than the bound allows.
  EXPECT_TRUE(is_shape(type_outcome((repeat("Vec<", 32) + "u8" + repeat(">", 32)).c_str())));
  // Sets a floor for the bound: lowering it until 100 references no longer fit fails here. The
  // temporary string lives until the end of the full expression, so its c_str() stays valid during
  // the call.
  EXPECT_TRUE(is_shape(type_outcome((repeat("&", 100) + "u8").c_str())));
}

// A type that a macro substituted arrives in an invisible group.
TEST(ParseType, TakesAnInvisibleGroupAsOneType) {
  TokenStream tokens;
  // The `&` stays outside the group and the whole of `Vec<u8>` inside, as when a macro body `&$t`
  // receives `Vec<u8>` for a `ty` parameter.
  tokens.tokens = {make_punct('&', Spacing::Alone), make_open(Delimiter::None),
                   make_ident("Vec"), make_punct('<', Spacing::Alone), make_ident("u8"),
                   make_punct('>', Spacing::Alone), make_close(Delimiter::None)};
  // Tokens put together by hand have not been through the lexer, so their delimiters are linked
  // here, before parse_type gets them. ASSERT ends the test on failure, as the parse would then
  // prove nothing.
  ASSERT_TRUE(link_groups(tokens));
  auto parsed = parse_type(tokens);
  ASSERT_TRUE(parsed.ok());
  // The group stays in the tree as a TypeGroup node with its two delimiters, between the reference
  // and the path, rather than being dissolved.
  EXPECT_EQ(testing::shape(parsed.tree),
            "TypeReference(& TypeGroup(⟦ TypePath(Path(PathSegment(Vec AngleArgs(< "
            "TypePath(Path(PathSegment(u8))) >)))) ⟧))");
}

}  // namespace
}  // namespace varn
