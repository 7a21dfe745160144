// The generator end to end: source text in, token sequence out, compared
// token for token with the expected implementation.
#include <gtest/gtest.h>

#include <string>

#include "derive/derive.h"
#include "support.h"
#include "tooling/derive_outcome.h"

namespace varn {
namespace {

using testing::lex_ok;
using testing::token_text;

TokenStream expand_ok(const std::string& source) {
  auto result = derive_or_panic(lex_ok(source));
  if (auto* p = std::get_if<Panic>(&result)) {
    ADD_FAILURE() << "panicked: " << p->message;
    return {};
  }
  return std::get<TokenStream>(result);
}

std::string expand(const std::string& source) { return token_text(expand_ok(source)); }

std::string panic_message(const std::string& source) {
  auto result = derive_or_panic(lex_ok(source));
  auto* p = std::get_if<Panic>(&result);
  return p ? p->message : "(no panic)";
}

// The body of the lifetime-free shape after `Output`.
std::string lifetime_free_body(const std::string& impl_lt = "'varn", const std::string& mut_lt = "'_varn") {
  return "type Output = Self; #[inline] fn transform(&self) -> &Self::Output { self } "
         "#[inline] fn transform_owned(self) -> Self::Output { self } "
         "#[inline] unsafe fn make(this: Self::Output) -> Self { this } "
         "#[inline] fn transform_mut<F>(&" + impl_lt + " mut self, f: F) where F: 'static + for<" +
         mut_lt + "> FnOnce(&" + mut_lt + " mut Self::Output) { f(self) } }";
}

std::string automatic_body(const std::string& output, const std::string& lt = "'varn",
                           const std::string& mut_lt = "'_varn") {
  return "type Output = " + output + "; #[inline] fn transform(&" + lt + " self) -> &" + lt +
         " Self::Output { if false { let _: *const &" + lt + " Self::Output = &raw const self; } self } "
         "#[inline] fn transform_owned(self) -> Self::Output { self } "
         "#[inline] unsafe fn make(from: Self::Output) -> Self { ::core::mem::transmute::<Self::Output, Self>(from) } "
         "#[inline] fn transform_mut<F>(&" + lt + " mut self, f: F) where F: 'static + for<" + mut_lt +
         "> FnOnce(&" + mut_lt + " mut Self::Output) { let y = unsafe { &mut *(self as *mut Self as *mut Self::Output) }; f(y) } }";
}

// The methods of the manual shape after `transform`.
std::string manual_tail(const std::string& lt = "'varn", const std::string& mut_lt = "'_varn") {
  return "#[inline] fn transform_owned(self) -> Self::Output { unsafe { ::core::mem::transmute::<Self, Self::Output>(self) } } "
         "#[inline] unsafe fn make(from: Self::Output) -> Self { unsafe { ::core::mem::transmute::<Self::Output, Self>(from) } } "
         "#[inline] fn transform_mut<F>(&" + lt + " mut self, f: F) where F: 'static + for<" + mut_lt +
         "> FnOnce(&" + mut_lt + " mut Self::Output) { let y = unsafe { &mut *(self as *mut Self as *mut Self::Output) }; f(y) } }";
}

std::string manual_transform(const std::string& varnable_arms, const std::string& static_arms,
                             const std::string& lt = "'varn") {
  return "#[inline] fn transform(&" + lt + " self) -> &" + lt + " Self::Output { if false { #[allow(dead_code)] "
         "fn __varn_derive_require_varnable<" + lt + ": " + lt + ", T: varn::Varnable<" + lt + ">,>(_t: *const &" +
         lt + " T) {} match self { " + varnable_arms + " } } let output = unsafe { ::core::mem::transmute::<&" + lt +
         " Self, &" + lt + " Self::Output>(self) }; if false { #[allow(dead_code)] fn __varn_derive_require_static<" +
         lt + ": " + lt + ", T: 'static,>(_t: *const &" + lt + " T) {} match output { " + static_arms +
         " } } output } ";
}

TEST(Derive, AutomaticCovarianceEntry) {
  EXPECT_EQ(expand("struct Entry<'a, T: Clone> where T: Default { key: &'a str, values: Vec<T>, }"),
            token_text("unsafe impl<'varn, T: Clone> varn::Varnable<'varn> for Entry<'static, T> "
                       "where T: 'static, T: Default, { " + automatic_body("Entry<'varn, T>")));
}

TEST(Derive, ManualCovariancePair) {
  std::string expected =
      "unsafe impl<'varn, T: Clone> varn::Varnable<'varn> for Pair<'static, T> where T: 'static, T: 'static, "
      "Cow<'static, [T]>: varn::Varnable<'varn, Output = Cow<'varn, [T]>>, { type Output = Pair<'varn, T>; " +
      manual_transform(
          "Pair { label: __binding_0, value: __binding_1, items: __binding_2, count: __binding_3, } => { "
          "__varn_derive_require_varnable::<'varn, &'static str>(&raw const __binding_0); "
          "__varn_derive_require_varnable::<'varn, Cow<'static, [T]>>(&raw const __binding_2); }",
          "Pair { label: __binding_0, value: __binding_1, items: __binding_2, count: __binding_3, } => { "
          "__varn_derive_require_static::<'varn, T>(&raw const __binding_1); "
          "__varn_derive_require_static::<'varn, u32>(&raw const __binding_3); }") +
      manual_tail();
  EXPECT_EQ(expand("#[varn(prove_covariance_manually)] struct Pair<'a, T: Clone> { label: &'a str, value: T, "
                   "items: Cow<'a, [T]>, count: u32, }"),
            token_text(expected));
}

TEST(Derive, ManualCovarianceEnumWithUnitVariant) {
  std::string expected =
      "unsafe impl<'varn, > varn::Varnable<'varn> for Token<'static, > where { type Output = Token<'varn, >; " +
      manual_transform(
          "Token::Word(__binding_0,) => { __varn_derive_require_varnable::<'varn, &'static str>(&raw const "
          "__binding_0); } Token::Int(__binding_0,) => {} Token::End => {}",
          "Token::Word(__binding_0,) => {} Token::Int(__binding_0,) => { "
          "__varn_derive_require_static::<'varn, u64>(&raw const __binding_0); } Token::End => {}") +
      manual_tail();
  EXPECT_EQ(expand("#[varn(prove_covariance_manually)] enum Token<'a> { Word(&'a str), Int(u64), End }"),
            token_text(expected));
}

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
    EXPECT_NE(out.find(token_text(std::string("match self { ") + c.pattern + " =>")), std::string::npos)
        << c.input << "\n" << out;
  }
  std::string empty_enum = expand("#[varn(prove_covariance_manually)] enum E<'a> {}");
  EXPECT_NE(empty_enum.find("match self { }"), std::string::npos);
  EXPECT_NE(empty_enum.find("match output { }"), std::string::npos);
}

TEST(Derive, LifetimeFreeShapes) {
  EXPECT_EQ(expand("struct S;"),
            token_text("unsafe impl<'varn,> varn::Varnable<'varn> for S<> where Self: Sized { " + lifetime_free_body()));
  EXPECT_EQ(expand("struct S<T: Clone = u8> where T: Copy { x: T }"),
            token_text("unsafe impl<'varn, T: Clone> varn::Varnable<'varn> for S<T> where T: 'static, T: Copy, "
                       "Self: Sized { " + lifetime_free_body()));
  EXPECT_EQ(expand("struct S<T = u8, const N: usize = 2>;"),
            token_text("unsafe impl<'varn, T, const N: usize> varn::Varnable<'varn> for S<T, N> where T: 'static, "
                       "Self: Sized { " + lifetime_free_body()));
  EXPECT_EQ(expand("struct S<A, B> where 'x: 'y;"),
            token_text("unsafe impl<'varn, A, B> varn::Varnable<'varn> for S<A, B> where A: 'static, B: 'static, "
                       "Self: Sized { " + lifetime_free_body()));
  // The marker changes nothing without a lifetime parameter.
  EXPECT_EQ(expand("#[varn(prove_covariance_manually)] struct S;"), expand("struct S;"));
}

TEST(Derive, ConstParametersAreKeptInEveryShape) {
  EXPECT_EQ(expand("struct S<const N: usize> { x: [u8; N] }"),
            token_text("unsafe impl<'varn, const N: usize> varn::Varnable<'varn> for S<N> where Self: Sized { " +
                       lifetime_free_body()));
  EXPECT_EQ(expand("struct S<'a, T: Clone, const N: usize = 3> { x: &'a [T; N] }"),
            token_text("unsafe impl<'varn, T: Clone, const N: usize> varn::Varnable<'varn> for S<'static, T, N> "
                       "where T: 'static, { " + automatic_body("S<'varn, T, N>")));
  std::string manual = expand("#[varn(prove_covariance_manually)] struct S<'a, const N: usize> { x: [&'a u8; N] }");
  EXPECT_EQ(manual.rfind(token_text("unsafe impl<'varn, const N: usize> varn::Varnable<'varn> for S<'static, N> "
                                    "where { type Output = S<'varn, N>;"),
                         0),
            0u)
      << manual;
  EXPECT_NE(manual.find(token_text("__varn_derive_require_varnable::<'varn, [&'static u8; N]>")), std::string::npos);
}

TEST(Derive, CaseSelectionAndMarkerRecognition) {
  const std::string automatic = "for S<'static,>";
  const std::string manual = "__varn_derive_require_static";
  const std::string lifetime_free = "Self: Sized";
  const std::string error = "compile_error";
  struct Case {
    const char* input;
    const std::string& shape;
  } cases[] = {
      {"struct S { x: u8 }", lifetime_free},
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
  };
  for (const Case& c : cases) {
    std::string out = expand(c.input);
    EXPECT_NE(out.find(token_text(c.shape)), std::string::npos) << c.input << "\n" << out;
    if (&c.shape == &automatic) {
      EXPECT_EQ(out.find(manual), std::string::npos) << c.input;
    }
  }
}

TEST(Derive, MultipleLifetimesGiveOneErrorSpanningTheList) {
  TokenStream input = lex_ok("struct S<'a, T, 'b> { x: &'a T, y: &'b T }");
  Span open = input.tokens[2].span;
  Span close = input.tokens[10].span;
  ASSERT_TRUE(input.tokens[2].is_punct('<'));
  ASSERT_TRUE(input.tokens[10].is_punct('>'));
  const TokenStream out = varnable_derive(std::move(input));
  EXPECT_EQ(token_text(out),
            token_text("::core::compile_error! { \"derive(Varnable) cannot have multiple lifetime parameters\" }"));
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(out.tokens[i].span, open) << i;
  for (size_t i = 7; i < out.size(); ++i) EXPECT_EQ(out.tokens[i].span, close) << i;
}

TEST(Derive, UnionsPanicWhateverTheirGenerics) {
  for (const char* input : {"union U { a: u8 }", "union U<'a> { a: &'a u8 }", "union U<'a, 'b> { a: &'a &'b u8 }",
                            "#[varn(prove_covariance_manually)] union U<'a> { a: &'a u8 }"}) {
    std::string message = panic_message(input);
    EXPECT_NE(message.find("unexpected unsupported untagged union"), std::string::npos) << input;
  }
}

TEST(Derive, SyntaxErrorsBecomeCompileErrorsOnly) {
  TokenStream input = lex_ok("struct S { x: u8 } extra");
  Span extra = input.tokens.back().span;
  const TokenStream out = varnable_derive(std::move(input));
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
    EXPECT_NE(out.find(token_text("for<" + mut_lt + "> FnOnce(&" + mut_lt + " mut Self::Output)")), std::string::npos)
        << c.input;
  }
  // Every place in the manual shape, the checking functions included.
  std::string manual = expand(
      "#[varn(prove_covariance_manually)] struct S<'a> { f: for<'varn> fn(&'varn u8), x: &'a u8 }");
  std::string expected =
      "unsafe impl<'_varn, > varn::Varnable<'_varn> for S<'static, > where { type Output = S<'_varn, >; " +
      manual_transform("S { f: __binding_0, x: __binding_1, } => { "
                       "__varn_derive_require_varnable::<'_varn, &'static u8>(&raw const __binding_1); }",
                       "S { f: __binding_0, x: __binding_1, } => { __varn_derive_require_static::<'_varn, "
                       "for<'varn> fn(&'varn u8)>(&raw const __binding_0); }",
                       "'_varn") +
      manual_tail("'_varn", "'__varn");
  EXPECT_EQ(manual, token_text(expected));
}

TEST(Derive, ManualFieldBoundsFollowTheUsages) {
  std::string out = expand(
      "#[varn(prove_covariance_manually)] struct S<'a, T> { a: T, b: T, c: Vec<&'a T>, d: &'static str, e: &'a u8 }");
  EXPECT_NE(out.find(token_text("where T: 'static, T: 'static, T: 'static, "
                                "Vec<&'static T>: varn::Varnable<'varn, Output = Vec<&'varn T>>, {")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(token_text("__varn_derive_require_static::<'varn, &'static str>(&raw const __binding_3);")),
            std::string::npos);
  EXPECT_NE(out.find(token_text("__varn_derive_require_varnable::<'varn, &'static u8>(&raw const __binding_4);")),
            std::string::npos);
}

TEST(Derive, SpansOfCopiedAndMadeTokens) {
  TokenStream input = lex_ok("#[varn(prove_covariance_manually)] struct Pair<'a> { first: &'a u8 }");
  auto span_of = [&](const char* name) {
    for (const Token& t : input.tokens)
      if (t.is_ident(name)) return t.span;
    ADD_FAILURE() << name;
    return Span::call_site();
  };
  Span name_span = span_of("Pair");
  Span field_span = span_of("first");
  TokenStream out = varnable_derive(std::move(input));
  bool saw_binding = false;
  for (const Token& t : out.tokens) {
    if (t.is_ident("Pair")) {
      EXPECT_EQ(t.span, name_span);
    }
    if (t.is_ident("first")) {
      EXPECT_EQ(t.span, field_span);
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
}

TEST(Derive, TemplatePunctuationSpacing) {
  // Only `::`, `->`, `=>` and lifetimes join; everything else stands alone.
  TokenStream out = expand_ok("#[varn(prove_covariance_manually)] enum E<'a, T> { A(&'a T), B }");
  for (size_t i = 0; i < out.size(); ++i) {
    const Token& t = out.tokens[i];
    if (t.kind != TokenKind::Punct || t.spacing != Spacing::Joint) continue;
    ASSERT_LT(i + 1, out.size());
    const Token& next = out.tokens[i + 1];
    std::string pair = t.text + (next.kind == TokenKind::Punct ? next.text : std::string("x"));
    bool allowed = t.text == "'" || pair == "::" || pair == "->" || pair == "=>";
    EXPECT_TRUE(allowed) << "joint " << pair << " at " << i;
    if (pair == "::" || pair == "->" || pair == "=>") {
      EXPECT_EQ(next.spacing, Spacing::Alone);
    }
  }
}

}  // namespace
}  // namespace varn
