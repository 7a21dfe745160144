// The generator end to end, source text in and tokens out: which shape an
// input gets, what the holes of its output hold (parameters, predicates,
// field checks, generated names), with which spans and spacing. That the
// whole output compiles and works is for rustc to say: see varn-tests.
#include <gtest/gtest.h>

#include <string>

#include "derive/derive.h"
#include "fuzz_checks.h"
#include "support.h"
#include "tooling/token_text.h"

namespace varn {
namespace {

using testing::lex_ok;
using testing::token_text;

// Runs the derive on source text. A panic is recorded as a nonfatal failure, which googletest
// allows in a function that returns a value, and gives an empty stream, so the calling test goes
// on and its later checks see no tokens.
TokenStream expand_ok(const std::string& source) {
  auto result = varnable_derive(lex_ok(source));
  if (result.panic) {
    ADD_FAILURE() << "panicked: " << result.panic->message;
    return {};
  }
  return result.tokens;
}

std::string expand(const std::string& source) { return token_text(expand_ok(source)); }

// Gives a fixed text when nothing panicked, so that a test can compare the result directly and a
// failure prints the real message.
std::string panic_message(const std::string& source) {
  auto result = varnable_derive(lex_ok(source));
  return result.panic ? result.panic->message : "(no panic)";
}

// The implementation's header: everything before its body, where the
// parameter lists, the implementing type and the where clause stand (past
// the field check that may come first).
std::string header(const std::string& text) {
  // Text without an implementation, such as a compile error, is returned whole, so a failed
  // comparison shows it. The cut is at the first ` {` after `unsafe impl`; a parameter or
  // predicate that itself held a brace would end the header early.
  const size_t at = text.find("unsafe impl");
  return at == std::string::npos ? text : text.substr(at, text.find(" {", at) - at);
}

// The tokens inside the brace group that follows `marker`.
std::string group_after(const std::string& text, const std::string& marker) {
  size_t at = text.find(marker);
  if (at == std::string::npos) return "(no " + marker + ")";
  // With no brace after the marker this is `npos`, the loop does not run, and the result is
  // `(unclosed)`. Braces are counted as plain characters, so one inside a string literal would
  // count too.
  const size_t open = text.find('{', at);
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '{') ++depth;
    if (text[i] == '}' && --depth == 0) {
      const std::string inside = text.substr(open + 1, i - open - 1);
      const size_t first = inside.find_first_not_of(' ');
      // Spaces at both ends are trimmed. For `match self { }` only a space lies between the
      // braces, the search finds no other character, and the result is the empty string that the
      // rows for empty enums expect.
      return first == std::string::npos ? "" : inside.substr(first, inside.find_last_not_of(' ') - first + 1);
    }
  }
  return "(unclosed)";
}

// An input whose span n is its token n, as the bridge hands it over.
TokenStream index_spanned(const std::string& source) {
  // Lets a test write an expected span as a token number. An apostrophe is a token of its own: in
  // `struct S<'a>` the tokens are `struct` 0, `S` 1, `<` 2, `'` 3, `a` 4 and `>` 5.
  TokenStream input = lex_ok(source);
  for (size_t i = 0; i < input.size(); ++i) input.tokens[i].span = Span::input(static_cast<uint32_t>(i));
  return input;
}

// A template's hole names are resolved when it is first built: one input
// per template builds them all (a name missing from holes.h panics).
TEST(DeriveHoles, EveryTemplateBuilds) {
  struct Case {
    const char* source;
    const char* made;  // a token that only that template makes
  } cases[] = {
      {"struct A<T>(T);", "Sized"},
      {"#[allow(unused)] struct B<'a>(Cell<&'a u8>);", "__varn_derive_check_fields"},
      {"#[varn(prove_covariance_manually)] struct C<'a, T>(&'a T);", "__varn_derive_require_static"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panic_message(c.source), "(no panic)") << c.source;
    EXPECT_NE(expand(c.source).find(c.made), std::string::npos) << c.source;
  }
}

// The pattern has to repeat the form of the definition: braces, parentheses or nothing, even when
// there are no fields. A raw field name keeps its `r#` in the pattern, since `type` alone would be
// a keyword.
TEST(Derive, ManualPatternsKeepEmptyGroupsAndRawNames) {
  struct Case {
    const char* input;
    const char* pattern;
  } cases[] = {
      {"struct S<'a> {}", "S {}"},
      {"struct S<'a>();", "S ()"},
      {"struct S<'a>;", "S"},
      {"struct S<'a> { r#type: &'a u8 }", "S { r#type: __binding_0, }"},
  };
  for (const Case& c : cases) {
    std::string out = expand(std::string("#[varn(prove_covariance_manually)] ") + c.input);
    // The searched text runs from `match self {` to `=>`, so it fits only a complete pattern in
    // the first arm. It goes through `token_text` to get the same spacing as the output.
    EXPECT_NE(out.find(token_text(std::string("match self { ") + c.pattern + " =>")), std::string::npos)
        << c.input << "\n" << out;
  }
  std::string empty_enum = expand("#[varn(prove_covariance_manually)] enum E<'a> {}");
  EXPECT_NE(empty_enum.find("match self { }"), std::string::npos);
  EXPECT_NE(empty_enum.find("match output { }"), std::string::npos);
}

TEST(DeriveHoles, HeaderAndOutputCarryTheParametersAndPredicates) {
  struct Case {
    const char* input;
    const char* header;
    const char* output;
  } cases[] = {
      {"struct S;", "unsafe impl<'varn,> ::varn::Varnable<'varn> for S<> where Self: ::core::marker::Sized", "Self"},
      {"struct S<T: Clone = u8> where T: Copy { x: T }",
       "unsafe impl<'varn, T: Clone> ::varn::Varnable<'varn> for S<T> where T: 'static, T: Copy, Self: ::core::marker::Sized", "Self"},
      {"struct S<T = u8, const N: usize = 2>;",
       "unsafe impl<'varn, T, const N: usize> ::varn::Varnable<'varn> for S<T, N> where T: 'static, Self: ::core::marker::Sized", "Self"},
      {"struct S<A, B> where 'x: 'y;",
       "unsafe impl<'varn, A, B> ::varn::Varnable<'varn> for S<A, B> where A: 'static, B: 'static, Self: ::core::marker::Sized", "Self"},
      {"struct S<'a> { x: &'a u8 }", "unsafe impl<'varn,> ::varn::Varnable<'varn> for S<'static,> where", "S<'varn,>"},
      {"struct Entry<'a, T: Clone> where T: Default { key: &'a str, values: Vec<T>, }",
       "unsafe impl<'varn, T: Clone> ::varn::Varnable<'varn> for Entry<'static, T> where T: 'static, T: Default,",
       "Entry<'varn, T>"},
      {"struct S<'a, T: Clone, const N: usize = 3> { x: &'a [T; N] }",
       "unsafe impl<'varn, T: Clone, const N: usize> ::varn::Varnable<'varn> for S<'static, T, N> where T: 'static,",
       "S<'varn, T, N>"},
      {"#[varn(prove_covariance_manually)] struct Pair<'a, T: Clone> { label: &'a str, value: T, "
       "items: Cow<'a, [T]>, count: u32, }",
       "unsafe impl<'varn, T: Clone> ::varn::Varnable<'varn> for Pair<'static, T> where T: 'static, "
       "Cow<'static, [T]>: ::varn::Varnable<'varn, Output = Cow<'varn, [T]>>,",
       "Pair<'varn, T>"},
      {"#[varn(prove_covariance_manually)] enum Token<'a> { Word(&'a str), Int(u64), End }",
       "unsafe impl<'varn, > ::varn::Varnable<'varn> for Token<'static, > where", "Token<'varn, >"},
      {"#[varn(prove_covariance_manually)] struct S<'a, const N: usize> { x: [&'a u8; N] }",
       "unsafe impl<'varn, const N: usize> ::varn::Varnable<'varn> for S<'static, N> where", "S<'varn, N>"},
  };
  for (const Case& c : cases) {
    const std::string out = expand(c.input);
    EXPECT_EQ(header(out), token_text(c.header)) << c.input;
    EXPECT_NE(out.find(token_text(std::string("type Output = ") + c.output + ";")), std::string::npos)
        << c.input << "\n" << out;
  }
}

TEST(DeriveHoles, ManualArmsCheckEveryFieldOnce) {
  struct Case {
    const char* input;
    const char* varnable_arms;
    const char* static_arms;
  } cases[] = {
      {"struct Pair<'a, T: Clone> { label: &'a str, value: T, items: Cow<'a, [T]>, count: u32, }",
       // `&'a str` is covariant by its form: the compiler proves it, taking
       // the field at `'static` as the field at `'varn`; `Cow<'a, [T]>`
       // needs its implementation.
       "Pair { label: __binding_0, value: __binding_1, items: __binding_2, count: __binding_3, } => { "
       "let _: *const &'varn str = __binding_0; "
       "__varn_derive_require_varnable::<'varn, Cow<'static, [T]>>(&raw const __binding_2); }",
       "Pair { label: __binding_0, value: __binding_1, items: __binding_2, count: __binding_3, } => { "
       "__varn_derive_require_static::<'varn, _>(&raw const __binding_1); "
       "__varn_derive_require_static::<'varn, _>(&raw const __binding_3); }"},
      {"enum Token<'a> { Word(&'a str), Int(u64), End }",
       "Token::Word(__binding_0,) => { let _: *const &'varn str = __binding_0; } Token::Int(__binding_0,) => {} "
       "Token::End => {}",
       "Token::Word(__binding_0,) => {} Token::Int(__binding_0,) => { "
       "__varn_derive_require_static::<'varn, _>(&raw const __binding_0); } Token::End => {}"},
      {"enum E<'a> {}", "", ""},
      // `#[varn(covariant)]` has the compiler prove any field, `Self`
      // written out at `'varn`; `Self` and macros are no form.
      {"struct M<'a> { #[varn(covariant)] a: Option<&'a u8>, #[varn(covariant)] b: Vec<&'a Self>, c: &'a Self, "
       "d: &'a m!() }",
       "M { a: __binding_0, b: __binding_1, c: __binding_2, d: __binding_3, } => { "
       "let _: *const Option<&'varn u8> = __binding_0; let _: *const Vec<&'varn M<'varn,>> = __binding_1; "
       "__varn_derive_require_varnable::<'varn, &'static Self>(&raw const __binding_2); "
       "__varn_derive_require_varnable::<'varn, &'static m!()>(&raw const __binding_3); }",
       "M { a: __binding_0, b: __binding_1, c: __binding_2, d: __binding_3, } => {}"},
      // `Self` is the type at `'static`, lifetime included.
      {"struct L<'a> { next: Option<Box<Self>> }",
       "L { next: __binding_0, } => { __varn_derive_require_varnable::<'varn, Option<Box<Self>>>(&raw const "
       "__binding_0); }",
       "L { next: __binding_0, } => {}"},
      // Labels are no lifetimes.
      {"struct S<'a> { x: [&'a u8; 'a: loop { break 'a 1 }] }",
       "S { x: __binding_0, } => { let _: *const [&'varn u8; 'a: loop { break 'a 1 }] = __binding_0; }",
       "S { x: __binding_0, } => {}"},
  };
  for (const Case& c : cases) {
    const std::string out = expand(std::string("#[varn(prove_covariance_manually)] ") + c.input);
    EXPECT_EQ(group_after(out, "match self"), token_text(c.varnable_arms)) << c.input;
    EXPECT_EQ(group_after(out, "match output"), token_text(c.static_arms)) << c.input;
  }
}

TEST(DeriveHoles, BoundsThatNameTheLifetimeNameNoUndeclaredOne) {
  // What the implementation declares as its type parameters, and its where
  // clause, in every shape.
  struct Case {
    const char* input;
    // The text between `'varn,` and the closing `>` of the implementation's parameter list.
    const char* params;
    // Only the beginning of the where clause: the manual shape may add bounds for its fields after
    // it.
    const char* where;
  } cases[] = {
      // Outlives bounds become 'static, trait bounds higher-ranked.
      {"struct S<'a, T: 'a>(&'a T);", "T: 'static", "T: 'static,"},
      {"struct S<'a, T: Clone + 'a + Copy>(&'a T);", "T: Clone + 'static + Copy", "T: 'static,"},
      {"struct S<'a, R: Read<'a>>(&'a R);", "R: for<'a> Read<'a>", "R: 'static,"},
      {"struct S<'a, P: for<'b> Pair<'a, 'b>>(&'a P);", "P: for<'a, 'b> Pair<'a, 'b>", "P: 'static,"},
      {"struct S<'a, T: (Tr<'a>) + ?Sized>(&'a T);", "T: (for<'a> Tr<'a>) + ?Sized", "T: 'static,"},
      // The binder goes before the modifiers, as the compiler wants it.
      {"struct S<'a, T: ~const Tr<'a>>(&'a T);", "T: for<'a> ~const Tr<'a>", "T: 'static,"},
      // Compared without the raw prefix; the binder copies the parameter.
      {"struct S<'r#a, T: 'a + Tr<'a>>(&'a T);", "T: 'static + for<'r#a> Tr<'a>", "T: 'static,"},
      // Rewritten as everywhere, though the compiler refuses a lifetime
      // that only an associated type names (a documented limit).
      {"struct S<'a, I: Iterator<Item = &'a u8>>(&'a I);", "I: for<'a> Iterator<Item = &'a u8>", "I: 'static,"},
      // A binder that declares the name itself (which the compiler refuses
      // in the input) gets no second one.
      {"struct S<'a, T: for<'a> Tr<'a>>(&'a T);", "T: for<'a> Tr<'a>", "T: 'static,"},
      // Where predicates become higher-ranked as a whole...
      {"struct S<'a, R>(&'a R) where R: Source<'a>, R: Copy;", "R", "R: 'static, for<'a> R: Source<'a>, R: Copy,"},
      {"struct S<'a, T>(&'a T) where T: 'a, &'a T: Clone, for<'b> T: Pair<'a, 'b>;", "T",
       "T: 'static, for<'a> T: 'a, for<'a> &'a T: Clone, for<'a, 'b> T: Pair<'a, 'b>,"},
      // ...but for a bound's own binder: a binder may not nest in another.
      {"struct S<'a, P>(&'a P) where P: for<'b> Pair<'a, 'b> + Tr<'a> + 'a;", "P",
       "P: 'static, P: for<'a, 'b> Pair<'a, 'b> + for<'a> Tr<'a> + 'static,"},
      // The derive's own attributes stay on the input.
      {"struct S<'a, #[varn(x)] #[cfg(all())] T: 'a, #[varn] const N: usize>(&'a T);",
       "#[cfg(all())] T: 'static, const N: usize", "T: 'static,"},
      // Without a lifetime parameter there is nothing to rewrite.
      {"struct S<T> where for<'_does_not_matter> T: Tr<'_does_not_matter>;", "T",
       "T: 'static, for<'_does_not_matter> T: Tr<'_does_not_matter>, Self: ::core::marker::Sized"},
  };
  for (const Case& c : cases) {
    const std::string plain = c.input;
    // The bounds are rewritten alike in the automatic and the manual shape, so each row is run
    // without and with the marker and expects the same text.
    for (const std::string& input : {plain, "#[varn(prove_covariance_manually)] " + plain}) {
      const std::string out = header(expand(input));
      // `token_text` puts one space between tokens, so the first parameter starts one character
      // past the text of `unsafe impl<'varn,`.
      const size_t params = token_text("unsafe impl<'varn,").size() + 1;
      // The search finds the `>` that closes the list, and the subtracted 1 drops the space before
      // it. For `T: 'static` the slice runs from `T` to the end of `static`.
      EXPECT_EQ(out.substr(params, out.find(token_text("> ::varn::Varnable<")) - params - 1), token_text(c.params))
          << input;
      // The marker's field bounds follow the input's predicates.
      EXPECT_EQ(out.substr(out.find(" where ") + 7, token_text(c.where).size()), token_text(c.where)) << input;
    }
  }
}

TEST(DeriveHoles, RewrittenBoundsCarryTheirSpans) {
  const std::string source = "struct S<'a, T: 'a, R: Read<'a>>(&'a T, R);";
  TokenStream input = lex_ok(source);
  const Token apostrophe = input.tokens.at(3), name = input.tokens.at(4), read = input.tokens.at(13);
  ASSERT_TRUE(name.is_ident("a") && read.is_ident("Read"));
  TokenStream whole = varnable_derive(std::move(input)).tokens;
  // The implementation, past the field check.
  TokenStream out;
  for (size_t i = 0; i < whole.size(); ++i)
    if (whole.tokens[i].is_ident("unsafe")) {
      out.tokens.assign(whole.tokens.begin() + static_cast<std::ptrdiff_t>(i), whole.tokens.end());
      break;
    }
  const std::string text = token_text(out);
  ASSERT_EQ(text.rfind(token_text("unsafe impl<'varn, T: 'static, R: for<'a> Read<'a>>"), 0), 0u) << text;
  // `'static` is made as the lifetime replacement makes it.
  EXPECT_EQ(out.tokens[8].span, Span::call_site());
  EXPECT_EQ(out.tokens[9].span, Span::call_site());
  // `for`, `<` and `>` are made; the binder's lifetime is the parameter's.
  for (size_t i : {13, 14, 17}) EXPECT_EQ(out.tokens[i].span, Span::call_site()) << i;
  EXPECT_EQ(out.tokens[15].span, apostrophe.span);
  EXPECT_EQ(out.tokens[16].span, name.span);
  // A trait's path is written at the call site, reported where it was.
  EXPECT_EQ(out.tokens[18].span, Span::call_site_at(read.span));
}

TEST(DeriveHoles, TraitPathsInBoundsAreWrittenAtTheCallSite) {
  // Every token of a trait's path, but a leading `::` (which a 2015 path
  // reads as the crate's root), `$crate` and `Self`; a trait object written
  // without `dyn` is given one, so that its paths read the same at the call
  // site.
  const std::string source =
      "struct S<'a, T: ::m::Tr + try::X + Self, U: AsRef<Y + Send> + AsRef<dyn Z>>(&'a T, U) where T: dollar_crate::W;";
  TokenStream input = index_spanned(source);
  for (Token& t : input.tokens)  // as the compiler hands over a macro's `$crate`
    if (t.is_ident("dollar_crate")) t.text = "$crate";
  const TokenStream out = varnable_derive(input).tokens;
  size_t impl = 0;
  while (!out.tokens[impl].is_ident("unsafe")) ++impl;
  std::string moved, kept;
  for (size_t i = impl; i < out.size(); ++i) {
    const Token& t = out.tokens[i];
    if (t.span.kind() == Span::Kind::CallSiteAt) moved += (t.raw ? "r#" : "") + t.text + " ";
    if (t.span.kind() == Span::Kind::Input && t.kind != TokenKind::Open && t.kind != TokenKind::Close)
      kept += t.text + " ";
  }
  EXPECT_EQ(moved, "m : : Tr r#try : : X AsRef dyn Y Send AsRef Z : : W ");
  // (with the type's and the parameters' names, which the implementation
  // repeats as the user wrote them)
  EXPECT_EQ(kept, "T : : : + + Self U : < + > + < dyn > S T U T U T : $crate S T U ");
}

// The callback's type parameter starts as `F` and gets underscores in front until no type or const
// parameter has that name. With `F, _F` the first two tries are taken and `__F` is used; with `F,
// __F` the second try, `_F`, is free. A raw `r#F` counts as `F`.
TEST(DeriveHoles, CallbackParamTakesANameNoParameterHas) {
  struct Case {
    const char* params;
    const char* name;
  } cases[] = {
      {"", "F"},          {"F", "_F"},          {"F, _F", "__F"}, {"_F, F", "__F"}, {"_F", "F"},
      {"__F", "F"},       {"F, __F", "_F"},     {"r#F", "_F"},    {"FF, G", "F"},   {"const F: usize", "_F"},
      {"F, const _F: u8", "__F"},
  };
  for (const Case& c : cases) {
    const std::string params = c.params;
    const std::string name = c.name;
    // Lifetime-free, automatic and manual.
    for (const std::string& input :
         {"struct S<" + params + ">;", "struct S<'a, " + params + ">(&'a u8);",
          "#[varn(prove_covariance_manually)] struct S<'F, " + params + ">(&'F u8);"}) {
      // The third input names its lifetime `'F`. Lifetimes have their own names in Rust, so it
      // does not count: the row without parameters still expects `F`.
      const std::string out = expand(input);
      // The name has to agree in three places, the parameter list, the argument's type and the
      // where clause, so they are searched for as one text.
      EXPECT_NE(out.find(token_text("fn transform_mut<" + name + ">(&'varn mut self, f: " + name + ") where " + name +
                                    ": 'static + for<'_varn> ::core::ops::FnOnce(&'_varn mut Self::Output)")),
                std::string::npos)
          << input << "\n" << out;
    }
  }
}

// The automatic shape's field check: what comes before `unsafe impl`.
std::string field_check(const std::string& text) { return text.substr(0, text.find("unsafe impl")); }

// What the check writes for a struct's field `key`, and for an enum's
// field `key` bound as the N-th of its variant.
std::string struct_check(const std::string& key) {
  return "{ let __varn_field = &raw const __varn_value." + key + "; __varn_derive_shorten(&raw mut __varn_shorter." +
         key + ", __varn_field); } ";
}
std::string enum_check(const std::string& n) {
  return "__varn_derive_shorten(&raw mut *__varn_shorter_" + n + ", &raw const *__binding_" + n + "); ";
}

TEST(DeriveFieldCheck, ComparesEachFieldThatNamesTheLifetime) {
  const std::string head = "const _: () = { fn __varn_derive_check_fields";
  const std::string shorten = "{ fn __varn_derive_shorten<T: ?::core::marker::Sized>(_: *mut T, _: *const T) {} ";
  struct Case {
    std::string input;
    std::string check;  // after `head`, up to the end of the item
  } cases[] = {
      // `&'a str` is covariant by its form: nothing to check.
      {"struct S<'a> { name: &'a str, n: u8, cell: Cell<&'a u8>, }",
       "<'varn,>(__varn_value: &'varn S<'static,>, __varn_shorter: &'varn mut S<'varn,>,) where " + shorten +
           struct_check("cell") + "} };"},
      {"struct S<'a>(u8, pub Option<&'a str>, (u8, &'a mut &'a u8));",
       "<'varn,>(__varn_value: &'varn S<'static,>, __varn_shorter: &'varn mut S<'varn,>,) where " + shorten +
           struct_check("1") + struct_check("2") + "} };"},
      // Pairs of different variants, and variants with nothing to check,
      // share one arm.
      {"enum E<'a> { A, B(u8, Cow<'a, str>), C { r#type: Cell<&'a u8>, n: u8 }, D(u8), E {} }",
       "<'varn,>(__varn_value: &'varn E<'static,>, __varn_shorter: &'varn mut E<'varn,>,) where " + shorten +
           "match (__varn_value, &mut *__varn_shorter) { "
           "(E::B { 1: __binding_1, .. }, E::B { 1: __varn_shorter_1, .. }) => { " + enum_check("1") + "} "
           "(E::C { r#type: __binding_0, .. }, E::C { r#type: __varn_shorter_0, .. }) => { " + enum_check("0") + "} "
           "_ => {} } } };"},
      {"enum E<'a> { A(Cell<&'a u8>) }",
       "<'varn,>(__varn_value: &'varn E<'static,>, __varn_shorter: &'varn mut E<'varn,>,) where " + shorten +
           "match (__varn_value, &mut *__varn_shorter) { "
           "(E::A { 0: __binding_0, .. }, E::A { 0: __varn_shorter_0, .. }) => { " + enum_check("0") + "} } } };"},
      // The parameters, with all their bounds in the where clause; `Self`
      // checked last; what reaches the lifetime only through `Self` left
      // out, and a type met before; a macro checked, whatever it holds.
      {"struct S<'a, T: Clone + 'a = u8, const N: usize = 2> where T: Tr<'a> { a: &'a [T; N], "
       "b: Option<Box<Self>>, c: Option<&'a Self>, d: m!('a), e: [Vec<&'a u8>; m!()], f: Vec<&'a T>, g: Vec<&'a T> }",
       "<'varn, T, const N: usize>(__varn_value: &'varn S<'static, T, N>, __varn_shorter: &'varn mut S<'varn, T, N>,) "
       "where T: Clone + 'static, T: 'static, for<'a> T: Tr<'a>, " + shorten + struct_check("d") + struct_check("e") +
           struct_check("f") + struct_check("c") + "} };"},
      // What the configuration leaves out is left out of the check, and
      // stands in for no other field.
      {"enum E<'a> { #[cfg(x)] A(#[cfg(y)] Vec<&'a u8>), #[cfg(z)] B, C(Vec<&'a u8>) }",
       "<'varn,>(__varn_value: &'varn E<'static,>, __varn_shorter: &'varn mut E<'varn,>,) where " + shorten +
           "match (__varn_value, &mut *__varn_shorter) { "
           "#[cfg(x)] (E::A { #[cfg(y)] 0: __binding_0, .. }, E::A { #[cfg(y)] 0: __varn_shorter_0, .. }) => { "
           "#[cfg(y)] " + enum_check("0") + "} "
           "(E::C { 0: __binding_0, .. }, E::C { 0: __varn_shorter_0, .. }) => { " + enum_check("0") + "} "
           "_ => {} } } };"},
      {"enum E<'a> { A(Option<&'a Self>), B(Vec<&'a u8>) }",
       "<'varn,>(__varn_value: &'varn E<'static,>, __varn_shorter: &'varn mut E<'varn,>,) where " + shorten +
           "match (__varn_value, &mut *__varn_shorter) { "
           "(E::B { 0: __binding_0, .. }, E::B { 0: __varn_shorter_0, .. }) => { " + enum_check("0") + "} _ => {} } "
           "match (__varn_value, &mut *__varn_shorter) { "
           "(E::A { 0: __binding_0, .. }, E::A { 0: __varn_shorter_0, .. }) => { " + enum_check("0") + "} _ => {} } "
           "} };"},
      {"struct S<'a> { #[doc = \"x\"] #[cfg(y)] a: Vec<&'a u8>, b: Vec<&'a u8>, c: Vec<&'a u8> }",
       "<'varn,>(__varn_value: &'varn S<'static,>, __varn_shorter: &'varn mut S<'varn,>,) where " + shorten +
           "#[cfg(y)] " + struct_check("a") + struct_check("b") + "} };"},
      {"struct S<'a, T: Clone> where T: Copy { x: Vec<&'a T> }",
       "<'varn, T>(__varn_value: &'varn S<'static, T>, __varn_shorter: &'varn mut S<'varn, T>,) "
       "where T: Clone, T: 'static, T: Copy, " + shorten + struct_check("x") + "} };"},
      {"struct S<'a> { f: for<'varn> fn(&'varn u8), x: fn(&'a u8) }",
       "<'_varn,>(__varn_value: &'_varn S<'static,>, __varn_shorter: &'_varn mut S<'_varn,>,) where " + shorten +
           struct_check("x") + "} };"},
      // The type's lint levels, an `#[expect]` as an `#[allow]`, since its
      // lint may fire on the type alone; no other attribute.
      {"#[derive(Debug)] #[expect(dead_code, reason = \"kept\")] #[deny(unused)] #[doc = \"d\"] struct S<'a>(Vec<&'a u8>);",
       "<'varn,>(__varn_value: &'varn S<'static,>, __varn_shorter: &'varn mut S<'varn,>,) where " + shorten +
           struct_check("0") + "} };"},
  };
  for (const Case& c : cases) {
    const std::string out = expand(c.input);
    std::string want = head + c.check;
    if (c.input.find("#[expect") != std::string::npos) {  // on the check, and on the implementation after it
      const std::string levels = "#[allow(dead_code, reason = \"kept\")] #[deny(unused)] ";
      want = levels + want + " " + levels;
    }
    EXPECT_EQ(field_check(out), token_text(want) + " ") << c.input;
  }
  // No check: nothing names the lifetime, it is lifetime-free or marked,
  // or a bound names `Self`, which the check does not have.
  for (const char* input : {"struct S<'a>(PhantomData<u8>);", "enum E<'a> {}",
                            "struct S<'a> { x: &'a str, y: [(&'a u8, *const &'a u8); 2], z: &'a mut u8 }",
                            "struct S<'a> { next: Option<Box<Self>> }", "struct S { x: &'static str }",
                            "#[varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }",
                            "struct S<'a, T: Into<Self>> { x: Vec<&'a T> }",
                            "struct S<'a, T>(Vec<&'a T>) where Self: Tr<T>;"}) {
    const std::string out = expand(input);
    EXPECT_EQ(out.find("__varn_derive_check_fields"), std::string::npos) << input << "\n" << out;
  }
}

TEST(DeriveFieldCheck, CaretsLandOnTheField) {
  // The compiler reports a field it cannot take at the shorter lifetime at
  // the pointer to it that a struct's check makes, or at an enum field's
  // binding: every token made for the field is located at its name, or at
  // the first token of a tuple field's type. The type's and the variant's
  // names are located at themselves, and no token of the user's is copied.
  struct Case {
    const char* input;
    uint32_t caret;    // the input token the check reports at
    uint32_t variant;  // the variant's name, for an enum
  } cases[] = {
      {"struct S<'a> { pub cell: Cell<&'a u8> }", 8, 0},
      {"struct S<'a>(pub Cell<&'a u8>);", 8, 0},
      {"struct S<'a> { async: Cell<&'a u8> }", 7, 0},
      {"enum E<'a> { A { cell: Cell<&'a u8> } }", 9, 7},
      {"enum E<'a> { B(u8, Cell<&'a u8>) }", 11, 7},
  };
  for (const Case& c : cases) {
    const TokenStream out = varnable_derive(index_spanned(c.input)).tokens;
    const Span at = Span::call_site_at(Span::input(c.caret));
    const Span type_name = Span::call_site_at(Span::input(1));
    const Span variant = Span::call_site_at(Span::input(c.variant));
    size_t located = 0;
    for (size_t i = 0; i < out.size() && !out.tokens[i].is_ident("unsafe"); ++i) {
      const Token& t = out.tokens[i];
      if (t.span == at) ++located;
      const bool elsewhere = t.span != at && t.span != Span::call_site() && t.span != type_name &&
                             !(c.variant != 0 && t.span == variant);
      EXPECT_FALSE(elsewhere) << c.input << " token " << i << " " << t.text;
      // A name written at the call site is raw where a later edition makes
      // it a keyword.
      if (t.text == "async") {
        EXPECT_TRUE(t.raw) << c.input;
      }
    }
    // For a struct, two statements of the field's; for an enum, the two
    // bindings in the patterns and one statement.
    EXPECT_GE(located, 14u) << c.input;
  }
}

// The marker counts only in an attribute whose path is plain `varn`, with any of the three
// delimiters, alone or beside a `crate` path. Next to another word, twice, written raw or with a
// trailing comma it is ignored without an error and the automatic shape is made. It changes
// nothing for a type without lifetimes, and two lifetimes are an error with or without it.
TEST(Derive, CaseSelectionAndMarkerRecognition) {
  const std::string automatic = "for S<'static,>";
  const std::string manual = "__varn_derive_require_static";
  const std::string lifetime_free = "Self: ::core::marker::Sized";
  const std::string error = "compile_error";
  struct Case {
    const char* input;
    // A reference to one of the four strings above, so that the loop can tell by address which
    // shape a row expects.
    const std::string& shape;
  } cases[] = {
      {"struct S { x: u8 }", lifetime_free},
      {"#[varn(prove_covariance_manually)] struct S { x: u8 }", lifetime_free},
      {"struct S<'a> { x: &'a u8 }", automatic},
      {"struct S<'a, 'b> { x: &'a u8, y: &'b u8 }", error},
      {"struct S<'a, 'b, 'c>(&'a u8, &'b u8, &'c u8);", error},
      {"#[varn(prove_covariance_manually)] struct S<'a, 'b>(&'a u8, &'b u8);", error},
      {"#[varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn[prove_covariance_manually]] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn{prove_covariance_manually}] struct S<'a> { x: &'a u8 }", manual},
      {"#[other] #[varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn = \"x\"] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn(other)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn(prove_covariance_manually, other)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn(r#prove_covariance_manually)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[other::varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[::varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn(prove_covariance_manually,)] struct S<'a> { x: &'a u8 }", automatic},
      {"#[varn(prove_covariance_manually, prove_covariance_manually)] struct S<'a> { x: &'a u8 }", automatic},
      // The crate's path may share the marker's attribute.
      {"#[varn(crate = \"x\", prove_covariance_manually)] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn(prove_covariance_manually, crate = x)] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn(crate = x)] #[varn(prove_covariance_manually)] struct S<'a> { x: &'a u8 }", manual},
      {"#[varn(crate = x, other)] struct S<'a> { x: &'a u8 }", automatic},
  };
  for (const Case& c : cases) {
    std::string out = expand(c.input);
    EXPECT_NE(out.find(token_text(c.shape)), std::string::npos) << c.input << "\n" << out;
    // The manual shape's header contains `for S<'static,>` too, so finding the automatic text is
    // not enough: the manual shape's check function must also be absent.
    if (&c.shape == &automatic) {
      EXPECT_EQ(out.find(manual), std::string::npos) << c.input;
    }
  }
}

// The path may be given as a string, plain or raw, or as bare tokens. Without one it is `::varn`;
// a given path is used as written, so `facade::varn` gets no leading `::`. Spaces inside the
// string do not matter, since the path is compared token by token.
TEST(Derive, CratePathNamesTheTraitEverywhere) {
  struct Case {
    const char* attribute;
    const char* path;
  } cases[] = {
      {"", "::varn"},
      {"#[varn(crate = \"facade::varn\")]", "facade::varn"},
      {"#[varn(crate = \" :: facade :: r#varn \")]", "::facade::r#varn"},
      {"#[varn(crate = r#\"crate::v\"#)]", "crate::v"},
      {"#[varn(crate = self::facade::varn)]", "self::facade::varn"},
      {"#[varn(crate = ::varn2)]", "::varn2"},
  };
  for (const Case& c : cases) {
    // The leading `> ` ties the path to the end of the parameter list, so a `::` wrongly added in
    // front of a relative path would make the search fail.
    const std::string header = token_text("> " + std::string(c.path) + "::Varnable<'varn> for S<");
    for (const char* shape : {"struct S;", "struct S<'a>(&'a u8);",
                              "#[varn(prove_covariance_manually)] struct S<'a, T>(&'a u8, Vec<&'a T>);"}) {
      const std::string input = std::string(c.attribute) + " " + shape;
      const std::string out = expand(input);
      EXPECT_NE(out.find(header), std::string::npos) << input << "\n" << out;
      // Only the marked shape starts with `#`. It names the trait in two more places, the bound of
      // the checking function and the bounds for its fields, and both have to follow the given
      // path.
      if (shape[0] == '#') {
        EXPECT_NE(out.find(token_text("T: " + std::string(c.path) + "::Varnable<'varn>,>")), std::string::npos) << out;
        EXPECT_NE(out.find(token_text(": " + std::string(c.path) + "::Varnable<'varn, Output =")), std::string::npos) << out;
      }
    }
  }
}

TEST(Derive, CratePathCopiesTheUsersTokens) {
  // A second path is refused even when the two are written differently, one as tokens and one as a
  // string.
  TokenStream input = index_spanned("#[varn(crate = facade::varn)] #[varn(crate = \"x\")] struct S;");
  const std::string text = token_text(varnable_derive(std::move(input)).tokens);
  EXPECT_NE(text.find("given twice"), std::string::npos) << text;
  // A type without lifetimes has no field check in front, so output positions can be counted from
  // `unsafe` at 0: `>` is 6 and the path's four tokens, `facade`, two colons and `varn`, are 7 to
  // 10.
  input = index_spanned("#[varn(crate = facade::varn)] struct S;");
  TokenStream out = varnable_derive(std::move(input)).tokens;
  // `unsafe impl < ' varn , >` then the path, at the input's tokens 6 to 9.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(out.tokens[7 + i].span, Span::input(6 + i)) << i;
  // A path in a string is a single input token, number 6, so the four tokens made from `a::b` all
  // carry that one span.
  input = index_spanned("#[varn(crate = \"a::b\")] struct S;");
  out = varnable_derive(std::move(input)).tokens;
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(out.tokens[7 + i].span, Span::input(6)) << i;
}

TEST(Derive, MalformedCratePathIsAnErrorAtItsTokens) {
  struct Case {
    const char* attribute;
    uint32_t first, last;  // the input tokens the error spans
  } cases[] = {
      {"#[varn(crate)]", 4, 4},
      {"#[varn(crate =)]", 4, 5},
      {"#[varn(crate = 5)]", 6, 6},
      {"#[varn(crate = \"a b\")]", 6, 6},
      {"#[varn(crate = \"a::\")]", 6, 6},
      {"#[varn(crate = \"a\\nb\")]", 6, 6},
      {"#[varn(crate = b\"a\")]", 6, 6},
      {"#[varn(crate = a::<T>)]", 4, 11},
      {"#[varn(crate = a b)]", 4, 7},
      {"#[varn(prove_covariance_manually, crate = a::)]", 6, 10},
      {"#[varn(crate::a)]", 4, 7},
  };
  for (const Case& c : cases) {
    const std::string input = std::string(c.attribute) + " struct S<'a>(&'a u8);";
    const TokenStream out = varnable_derive(index_spanned(input)).tokens;
    const std::string text = token_text(out);
    EXPECT_EQ(text.rfind(token_text("::core::compile_error!"), 0), 0u) << input << "\n" << text;
    EXPECT_NE(text.find("takes the path of the varn crate"), std::string::npos) << input;
    EXPECT_EQ(out.tokens.front().span, Span::call_site_at(Span::input(c.first))) << input;
    EXPECT_EQ(out.tokens.back().span, Span::call_site_at(Span::input(c.last))) << input;
  }
}

TEST(Derive, FieldAttributeTakesCovariantAlone) {
  // The field's `#[varn(...)]` in `struct S<'a> { ATTRIBUTE x: Option<&'a u8> }`,
  // marked or not: an error at its tokens, or none.
  struct Case {
    const char* attribute;
    const char* message;    // empty: no error
    uint32_t first, last;   // the input tokens the error spans, counted from the attribute's `#`
  } cases[] = {
      {"#[varn(covariant)]", "", 0, 0},
      {"#[varn(covariant,)]", "", 0, 0},
      {"#[varn{covariant}]", "", 0, 0},
      {"#[doc = \"x\"] #[varn(covariant)]", "", 0, 0},
      {"#[varn]", "a field's `varn` attribute takes `covariant`", 0, 3},
      {"#[varn = \"covariant\"]", "a field's `varn` attribute takes `covariant`", 0, 5},
      {"#[varn()]", "a field's `varn` attribute takes `covariant`", 4, 4},
      {"#[varn(covariant = true)]", "a field's `varn` attribute takes `covariant`", 4, 6},
      {"#[varn(covariant(x))]", "a field's `varn` attribute takes `covariant`", 4, 7},
      {"#[varn(crate = a)]", "a field's `varn` attribute takes `covariant`", 4, 6},
      {"#[varn(, covariant)]", "a field's `varn` attribute takes `covariant`", 4, 4},
      {"#[varn(covariant, covariant)]", "`covariant` is given twice", 6, 6},
      {"#[varn(covariant)] #[varn(covariant)]", "`covariant` is given twice", 11, 11},
  };
  for (const char* marker : {"", "#[varn(prove_covariance_manually)] "}) {
    const uint32_t before = marker[0] == 0 ? 0 : 7;
    for (const Case& c : cases) {
      const std::string input = std::string(marker) + "struct S<'a> { " + c.attribute + " x: Option<&'a u8> }";
      const uint32_t attribute = before + 7;  // `struct S < ' a > {`
      const TokenStream out = varnable_derive(index_spanned(input)).tokens;
      const std::string text = token_text(out);
      if (c.message[0] == 0) {
        EXPECT_EQ(text.find("compile_error"), std::string::npos) << input << "\n" << text;
        continue;
      }
      EXPECT_EQ(text.rfind(token_text("::core::compile_error!"), 0), 0u) << input << "\n" << text;
      EXPECT_NE(text.find(c.message), std::string::npos) << input << "\n" << text;
      EXPECT_EQ(out.tokens.front().span, Span::call_site_at(Span::input(attribute + c.first))) << input;
      EXPECT_EQ(out.tokens.back().span, Span::call_site_at(Span::input(attribute + c.last))) << input;
    }
  }
  // Under the marker, on a `Cow` that borrows the lifetime, which the
  // compiler cannot prove covariant: an error at the attribute that says to
  // drop it. Without the marker the attribute asks nothing.
  const std::string cow = "struct S<'a> { #[varn(covariant)] x: Vec<Cow<'a, [&'a str]>> }";
  const std::string marked = expand("#[varn(prove_covariance_manually)] " + cow);
  EXPECT_NE(marked.find("Remove the attribute from the field"), std::string::npos) << marked;
  EXPECT_EQ(expand(cow).find("compile_error"), std::string::npos);
  EXPECT_EQ(expand("#[varn(prove_covariance_manually)] struct S<'a> { #[varn(covariant)] x: Cow<'a, str> }")
                .find("compile_error"),
            std::string::npos);
}

TEST(Derive, PackedStructsAreCheckedThroughTheirFieldsPlaces) {
  for (const char* repr : {"#[repr(packed)]", "#[repr(C, packed(2))]", "#[repr(packed, C)]"}) {
    const std::string out = expand(std::string("#[varn(prove_covariance_manually)] ") + repr +
                                   " struct S<'a, T> { r#type: u8, text: &'a str, t: T }");
    for (const char* check :
         {"fn __varn_derive_require_varnable<'varn: 'varn, T: ::varn::Varnable<'varn>,>(_t: *const T) {} "
          "let _: *const &'varn str = &raw const self.text; }",
          "fn __varn_derive_require_static<'varn: 'varn, T: 'static,>(_t: *const T) {} "
          "__varn_derive_require_static::<'varn, _>(&raw const output.r#type); "
          "__varn_derive_require_static::<'varn, _>(&raw const output.t); }"})
      EXPECT_NE(out.find(token_text(check)), std::string::npos) << repr << "\n" << out;
    EXPECT_EQ(out.find("match"), std::string::npos) << out;
  }
  const std::string tuple = expand("#[varn(prove_covariance_manually)] #[repr(packed)] struct S<'a>(u8, &'a u8);");
  EXPECT_NE(tuple.find(token_text("= &raw const self.1;")), std::string::npos) << tuple;
  // Not packed: the match over the fields, as before.
  for (const char* repr : {"#[repr(C)]", "#[repr(align(2))]", "#[other(packed)]"}) {
    const std::string out =
        expand(std::string("#[varn(prove_covariance_manually)] ") + repr + " struct S<'a>(&'a u8);");
    EXPECT_NE(out.find(token_text("(_t: *const &'varn T) {} match self")), std::string::npos) << repr;
  }
}

TEST(Derive, ManualFieldsNamingSelfAddNoBound) {
  const std::string out = expand(
      "#[varn(prove_covariance_manually)] struct S<'a, T> { v: Vec<&'a T>, kids: Vec<(T, Self)>, up: Option<&'a Self> }");
  EXPECT_NE(out.find(token_text("where T: 'static, Vec<&'static T>: ::varn::Varnable<'varn, Output = Vec<&'varn T>>, {")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(token_text("__varn_derive_require_varnable::<'varn, Vec<(T, Self)>>(&raw const __binding_1);")),
            std::string::npos);
}

TEST(Derive, ManualFieldBoundsReportAtTheFieldType) {
  TokenStream input = index_spanned("#[varn(prove_covariance_manually)] struct S<'a, T> { v: Vec<&'a T>, w: <T as Tr>::X }");
  // The field types: `Vec` (input token 18) to `>` (24), and `<` (28) to `X` (35).
  const TokenStream out = varnable_derive(std::move(input)).tokens;
  size_t first = 0;  // `Vec` first stands in the where clause
  while (first < out.size() && !out.tokens[first].is_ident("Vec")) ++first;
  ASSERT_EQ(token_text(TokenStream{{out.tokens.begin() + first, out.tokens.begin() + first + 41}}),
            token_text("Vec<&'static T>: ::varn::Varnable<'varn, Output = Vec<&'varn T>>, <T as Tr>::X: 'static,"));
  const Span vec = Span::call_site_at(Span::input(18)), close = Span::call_site_at(Span::input(24));
  const Span open = Span::call_site_at(Span::input(28)), x = Span::call_site_at(Span::input(35));
  // From `:` to `=`, and the last `>`; then `:` at the projection's first
  // token, `'static` at its last.
  for (size_t i = 7; i < 20; ++i) EXPECT_EQ(out.tokens[first + i].span, vec) << i;
  EXPECT_EQ(out.tokens[first + 27].span, close);
  EXPECT_EQ(out.tokens[first + 37].span, open);
  for (size_t i = 38; i < 40; ++i) EXPECT_EQ(out.tokens[first + i].span, x) << i;
}

TEST(Derive, MultipleLifetimesGiveOneErrorSpanningTheList) {
  TokenStream input = lex_ok("struct S<'a, T, 'b> { x: &'a T, y: &'b T }");
  Span open = Span::call_site_at(input.tokens[2].span);
  Span close = Span::call_site_at(input.tokens[10].span);
  ASSERT_TRUE(input.tokens[2].is_punct('<'));
  ASSERT_TRUE(input.tokens[10].is_punct('>'));
  const TokenStream out = varnable_derive(std::move(input)).tokens;
  EXPECT_EQ(token_text(out),
            token_text("::core::compile_error! { \"derive(Varnable) cannot have multiple lifetime parameters\" }"));
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out.tokens[i].span, open) << i;
  for (size_t i = 7; i < out.size(); ++i) EXPECT_EQ(out.tokens[i].span, close) << i;
}

// A union is refused before its lifetimes are counted: the input with `'a` and `'b` panics as
// well, where a struct with two lifetimes gets a compile error. The marker makes no difference.
TEST(Derive, UnionsPanicWhateverTheirGenerics) {
  for (const char* input : {"union U { a: u8 }", "union U<'a> { a: &'a u8 }", "union U<'a, 'b> { a: &'a &'b u8 }",
                            "#[varn(prove_covariance_manually)] union U<'a> { a: &'a u8 }"}) {
    std::string message = panic_message(input);
    EXPECT_NE(message.find("unexpected unsupported untagged union"), std::string::npos) << input;
  }
}

TEST(Derive, SyntaxErrorsBecomeCompileErrorsOnly) {
  TokenStream input = lex_ok("struct S { x: u8 } extra");
  Span extra = Span::call_site_at(input.tokens.back().span);
  const TokenStream out = varnable_derive(std::move(input)).tokens;
  ASSERT_GE(out.size(), 8u);
  EXPECT_TRUE(out.tokens[5].is_ident("compile_error"));
  EXPECT_EQ(out.tokens[0].span, extra);
  EXPECT_EQ(token_text(out).find("impl"), std::string::npos);
  for (const char* bad : {"fn f() {}", "struct", "struct S<T { }", "enum E { A = }", ""}) {
    std::string text = expand(bad);
    EXPECT_EQ(text.rfind(token_text("::core::compile_error!"), 0), 0u) << bad << "\n" << text;
  }
}

TEST(Derive, BinderLifetimesLengthenTheGeneratedNames) {
  struct Case {
    const char* input;
    const char* impl_lt;
    const char* mut_lt;
  } cases[] = {
      {"struct S<'a> { f: for<'varn> fn(&'varn u8), x: &'a u8 }", "'_varn", "'__varn"},
      {"struct S<'a> { f: for<'_varn> fn(&'_varn u8), x: &'a u8 }", "'__varn", "'___varn"},
      {"struct S<'a, T: for<'__varn> Fn(&'__varn u8)> { x: &'a T }", "'___varn", "'____varn"},
      {"struct S<'a, T> where for<'varn> T: Fn(&'varn u8) { x: &'a T }", "'_varn", "'__varn"},
      {"struct S<'varn> { x: &'varn u8, f: for<'a_varn> fn(&'a_varn u8) }", "'varn", "'_varn"},
  };
  for (const Case& c : cases) {
    std::string out = expand(c.input);
    std::string impl_lt = c.impl_lt, mut_lt = c.mut_lt;
    EXPECT_NE(out.find(token_text("unsafe impl<" + impl_lt + ",")), std::string::npos) << c.input;
    EXPECT_NE(out.find(token_text("fn transform(&" + impl_lt + " self) -> &" + impl_lt + " Self::Output")),
              std::string::npos)
        << c.input;
    EXPECT_NE(out.find(token_text("for<" + mut_lt + "> ::core::ops::FnOnce(&" + mut_lt + " mut Self::Output)")), std::string::npos)
        << c.input;
  }
  // Every place in the manual shape, the checking functions included: no
  // `'varn` is left but the field's own.
  std::string manual = expand(
      "#[varn(prove_covariance_manually)] struct S<'a> { f: (for<'varn> fn(&'varn u8), &'a u8), x: Option<&'a u8> }");
  const std::string field = token_text("for<'varn> fn(&'varn u8)");
  ASSERT_NE(manual.find(field), std::string::npos);
  manual.erase(manual.find(field), field.size());
  EXPECT_EQ((" " + manual + " ").find(" ' varn "), std::string::npos) << manual;
  EXPECT_NE(manual.find(token_text("fn __varn_derive_require_static<'_varn: '_varn, T: 'static,>")), std::string::npos);
  EXPECT_NE(manual.find(token_text("__varn_derive_require_varnable::<'_varn, Option<&'static u8>>")), std::string::npos);
}

TEST(Derive, ManualFieldAllowancesReachTheImplementationOnce) {
  // The bounds and checks repeat field types in the implementation, which
  // the allowances of the fields and variants must cover: each lint once,
  // none that the type allows itself, an `#[expect]` as an `#[allow]`, no
  // `reason`, and no stricter level.
  const std::string out = expand(
      "#[varn(prove_covariance_manually)] #[allow(dead_code, reason = \"x\")] enum E<'a> { "
      "#[expect(unused, clippy::x)] #[allow(dead_code)] #[deny(clippy::z)] A { "
      "#[allow(unused, clippy::y, reason = \"because\")] f: &'a u8 }, #[allow(clippy::y,)] B }");
  EXPECT_EQ(out.find(token_text("#[allow(dead_code, reason = \"x\")] #[allow(unused, clippy::x, clippy::y)] unsafe impl")),
            0u)
      << out;
}

TEST(Derive, ManualFieldBoundsFollowTheUsages) {
  std::string out = expand(
      "#[varn(prove_covariance_manually)] struct S<'a, T> { a: T, b: T, c: Vec<&'a T>, d: &'static str, e: &'a u8 }");
  // (`a: T` and `b: T` add no `T: 'static`: the parameter's own says it)
  EXPECT_NE(out.find(token_text("where T: 'static, Vec<&'static T>: ::varn::Varnable<'varn, Output = Vec<&'varn T>>, {")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(token_text("__varn_derive_require_static::<'varn, _>(&raw const __binding_3);")),
            std::string::npos);
  // (a field covariant by its form adds no bound, even with a type
  // parameter, and is proven by the compiler)
  EXPECT_NE(out.find(token_text("let _: *const &'varn u8 = __binding_4;")), std::string::npos);
}

TEST(Derive, SpansOfCopiedAndMadeTokens) {
  TokenStream input = lex_ok("#[varn(prove_covariance_manually)] struct Pair<'a> { first: Option<&'a u8> }");
  auto span_of = [&](const char* name) {
    for (const Token& t : input.tokens)
      if (t.is_ident(name)) return t.span;
    ADD_FAILURE() << name;
    return Span::call_site();
  };
  Span name_span = span_of("Pair");
  Span field_span = span_of("first");
  TokenStream out = varnable_derive(std::move(input)).tokens;
  bool saw_binding = false;
  size_t in_patterns = 0;
  for (const Token& t : out.tokens) {
    // The implementation names the type as the user wrote it; its patterns
    // write the names at the call site, located at the user's.
    if (t.is_ident("Pair")) {
      EXPECT_TRUE(t.span == name_span || t.span == Span::call_site_at(name_span));
      in_patterns += t.span == Span::call_site_at(name_span);
    }
    if (t.is_ident("first")) {
      EXPECT_EQ(t.span, Span::call_site_at(field_span));
    }
    if (t.is_ident("__binding_0")) {
      saw_binding = true;
      EXPECT_EQ(t.span, Span::call_site_at(field_span));
    }
    if (t.is_ident("impl") || t.is_ident("transmute") || t.is_ident("varn") || t.is_ident("static")) {
      EXPECT_EQ(t.span, Span::call_site());
    }
  }
  EXPECT_TRUE(saw_binding);
  EXPECT_EQ(in_patterns, 2u);
}

TEST(Derive, CopiedPunctuationJoinsOnlyItsSuccessor) {
  // Each input copies a punctuation mark joined to the next input token
  // where that token does not follow: a field type's `>` before the
  // template's `>` or `:`, a bound's `>` or `+` before the parameter list's
  // `>`, a predicate's `>` or `:` before the template's `,`, a field type's
  // `!` before `>`. Inside the copies, `>>` and lifetimes stay joined.
  const char* const inputs[] = {
      "#[varn(prove_covariance_manually)] struct S<'a> { cell: Cell<&'a u8>, last: u8 }",
      "#[varn(prove_covariance_manually)] enum E<'a> { V(Cell<&'a u8>, u8), W { c: Cell<&'a u8>, } }",
      "#[varn(prove_covariance_manually)] struct S<'a, T> { v: Vec<Vec<T>>, x: &'a u8 }",
      "#[varn(prove_covariance_manually)] struct S<'a> { f: fn() -> !, x: &'a u8 }",
      "struct S<'a, T: Tr<u8>>(&'a T);",
      "struct S<'a, T: Clone+>(&'a T);",
      "struct S<'a, T: Tr<'a>>(&'a T) where T: Iterator<Item = Vec<Vec<u8>>>, T:, &'a T: Tr<'a>;",
      "struct S<T: Tr<u8>> where T: Tr<u8>, { x: Vec<Vec<T>>, }",
  };
  for (const char* source : inputs) {
    // Spans that equal token indices allow each copied output token to be traced back to its place
    // in the input, so that its old and new successors can be compared.
    const TokenStream input = index_spanned(source);
    TokenStream out = varnable_derive(input).tokens;
    // The checker returns a description of the first problem, or an empty string, so the
    // comparison prints the reason on failure.
    EXPECT_EQ(fuzz::check_copied_spacing(input, out), "") << source << "\n" << to_source_text(out);
  }
  // The rule at work: `Cell<&'static u8>` and the template's `>` stay two
  // tokens, and the type's `>` keeps its span.
  const TokenStream input = index_spanned(inputs[0]);
  // In the first input the type's `>` is joined to the comma after it. If it stayed joint in the
  // output, it would print as `>>` together with the template's own `>`.
  const std::string text = to_source_text(varnable_derive(input).tokens);
  EXPECT_NE(text.find("Cell <& 'static u8 > >"), std::string::npos) << text;
}

TEST(Derive, TemplatePunctuationSpacing) {
  // Only `::`, `->`, `=>` and lifetimes join; everything else stands alone.
  TokenStream out = expand_ok("#[varn(prove_covariance_manually)] enum E<'a, T> { A(&'a T), B }");
  for (size_t i = 0; i < out.size(); ++i) {
    const Token& t = out.tokens[i];
    // Only joint punctuation needs a reason here; a mark that stands alone is correct before
    // anything but the second half of a pair.
    if (t.kind != TokenKind::Punct || t.spacing != Spacing::Joint) continue;
    // A joint mark at the very end would have nothing to join, and reading its successor would run
    // past the stream.
    ASSERT_LT(i + 1, out.size());
    const Token& next = out.tokens[i + 1];
    // An `x` stands for a successor that is no punctuation, so a joint mark before a name gives a
    // pair such as `&x`, which fails unless the mark is an apostrophe.
    std::string pair = t.text + (next.kind == TokenKind::Punct ? next.text : std::string("x"));
    bool allowed = t.text == "'" || pair == "::" || pair == "->" || pair == "=>";
    EXPECT_TRUE(allowed) << "joint " << pair << " at " << i;
    if (pair == "::" || pair == "->" || pair == "=>") {
      // The second half of a pair must end it; otherwise `::` before `<` would be read as one
      // longer run of punctuation.
      EXPECT_EQ(next.spacing, Spacing::Alone);
    }
  }
}

}  // namespace
}  // namespace varn
