// Huge and deeply nested inputs: each either expands or ends in the nesting
// error, never a crash or a panic. The sizes are far past what the parser
// bounds (so the bounds are what answers) yet small enough to stay quick
// under AddressSanitizer; scripts/limits.py measures time and memory at
// full size.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "support.h"
#include "derive/derive.h"

namespace varn {
namespace {

const std::string kMarker = "#[varn(prove_covariance_manually)]\n";

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// `pattern` n times, each `#` in it replaced by the copy's number.
std::string numbered(const std::string& pattern, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(i);
    for (char c : pattern) c == '#' ? out += number : out += c;
  }
  return out;
}

std::string nested(const std::string& open, const std::string& inner, const std::string& close, size_t n) {
  return repeat(open, n) + inner + repeat(close, n);
}

// "expands", the compile error's message, or "panic: …".
std::string outcome_of(TokenStream tokens) {
  auto result = varnable_derive(std::move(tokens));
  if (result.panic) return "panic: " + result.panic->message;
  const TokenStream& out = result.tokens;
  if (out.size() > 8 && out[5].is_ident("compile_error")) return out[8].text;
  return "expands";
}

std::string outcome(const std::string& source) { return outcome_of(testing::lex_ok(source)); }

bool is_nesting_error(const std::string& outcome) {
  return outcome.rfind("\"nesting too deep", 0) == 0;
}

struct Case {
  const char* name;
  std::string source;
  bool expands;  // otherwise the nesting error
};

TEST(Limits, HugeInputsExpandAndDeepOnesGetTheNestingError) {
  constexpr size_t kDeep = 10000;  // levels: far past every nesting bound
  constexpr size_t kWide = 2000;   // fields, variants, parameters, attributes
  constexpr size_t kWideMarked = 500;  // the marked shape makes several checks per field
  const Case cases[] = {
      {"Vec<Vec<..>>", "struct S { f: " + nested("Vec<", "u8", ">", kDeep) + " }", false},
      {"&&&", "struct S<'a> { f: &'a " + repeat("&", kDeep) + "u8 }", false},
      {"[[..]]", "struct S { f: " + nested("[", "u8", "]", kDeep) + " }", false},
      {"((..))", "struct S { f: " + nested("(", "u8", ")", kDeep) + " }", false},
      {"*const *const", "struct S { f: " + repeat("*const ", kDeep) + "u8 }", false},
      {"fn() -> fn() ->", "struct S { f: " + repeat("fn() -> ", kDeep) + "u8 }", false},
      {"dyn Tr<dyn Tr<..>>", "struct S { f: Box<" + nested("dyn Tr<", "u8", ">", kDeep) + "> }", false},
      {"{{..}} length", "struct S { f: [u8; " + nested("{", "1", "}", kDeep) + "] }", false},
      {"1 + 1 + .. length", "struct S { f: [u8; 1" + repeat(" + 1", kDeep) + "] }", false},
      {"x.f.f.. length", "struct S { f: [u8; x" + repeat(".f", kDeep) + "] }", false},
      {"- - - length", "struct S { f: [u8; " + repeat("-", kDeep) + "1] }", false},
      {"if else if length", "struct S { f: [u8; { if a { 1 }" + repeat(" else if a { 1 }", kDeep) + " else { 1 } }] }", false},
      {"where Vec<Vec<..>>", "struct S<T> where " + nested("Vec<", "T", ">", kDeep) + ": Tr { f: T }", false},
      {"brackets in an attribute", "#[doc" + nested("(", "", ")", kDeep) + "]\nstruct S;", true},
      {"brackets in a macro type, marked",
       kMarker + "struct S<'a> { a: &'a u8, f: m!" + nested("[", "", "]", kDeep) + " }", true},
      {"a realistic depth", "struct S<'a> { f: " + nested("Option<Vec<", "&'a u8", ">>", 12) + " }", true},
      {"struct fields", "struct S<'a> { " + numbered("f#: &'a u8, ", kWide) + "}", true},
      {"struct fields, marked", kMarker + "struct S<'a, T> { " + numbered("f#: Vec<&'a T>, ", kWideMarked) + "}", true},
      {"enum variants", "enum E<'a> { " + numbered("V#(&'a str), ", kWide) + "}", true},
      {"enum variants, marked", kMarker + "enum E<'a> { " + numbered("V# { x: &'a str }, ", kWideMarked) + "}", true},
      {"type parameters", "struct S<'a, " + numbered("T#: Clone, ", kWide) + "> { f: &'a T0 }", true},
      {"where predicates", "struct S<'a, T> where " + numbered("T: Tr#, ", kWide) + "{ f: &'a T }", true},
      {"path segments", "struct S<'a> { f: &'a m" + repeat("::m", kWide) + " }", true},
      {"generic arguments", kMarker + "struct S<'a, T> { f: Tuple<&'a T, " + repeat("u8, ", kWide) + "> }", true},
      {"attributes on a statement", "struct S { f: [u8; { " + repeat("#[a] ", 1000) + "1 }] }", true},
      {"attribute of tokens", "#[allow(" + repeat("a, ", 30'000) + ")]\nstruct S;", true},
      {"doc comment lines", repeat("/// doc comment line\n", 5000) + "struct S;", true},
      {"string literal in an attribute", "#[doc = \"" + std::string(1'000'000, 'x') + "\"]\nstruct S;", true},
      {"string literal in a field type, marked",
       kMarker + "struct S<'a> { a: &'a u8, f: [u8; { \"" + std::string(1'000'000, 'x') + "\"; 1 }] }", true},
  };
  for (const Case& c : cases) {
    const std::string got = outcome(c.source);
    if (c.expands)
      EXPECT_EQ(got, "expands") << c.name;
    else
      EXPECT_TRUE(is_nesting_error(got)) << c.name << ": " << got.substr(0, 200);
  }
}

// Groups only the bridge makes: a type wrapped in invisible groups, as
// macro_rules hands on a `$t:ty`, thousands deep.
TEST(Limits, DeepInvisibleGroupsGetTheNestingError) {
  TokenStream tokens = testing::lex_ok("struct S { f: " + nested("(", "u8", ")", 5000) + " }");
  for (Token& t : tokens.tokens)
    if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) t.delimiter = Delimiter::None;
  tokens.tokens[2].delimiter = tokens.tokens.back().delimiter = Delimiter::Brace;  // the field list
  EXPECT_TRUE(is_nesting_error(outcome_of(std::move(tokens))));
}

}  // namespace
}  // namespace varn
