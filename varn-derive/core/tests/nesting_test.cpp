// How deep definitions may nest: every construct to the limit in levels of
// source, and not one level further; the derive on a thread with a small
// stack, as the compiler's thread runs it, at the deepest of each; the
// tallest trees through every walk. scripts/limits.py --nesting prints the
// same constructs' deepest and the stack each takes.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "support.h"
#include "syntax/parser_internal.h"
#include "tooling/wire_encoders.h"

namespace varn {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The stack the derive gets here. At its deepest input the derive takes
// about 490 KiB at the levels of core/units.txt (the walk over a tree of
// kMaxTreeHeight, or the parser on `Box<dyn Fn() -> …>`), 700 KiB
// unoptimised. AddressSanitizer's red
// zones make its frames four to six times larger: there the same inputs
// take about 2.5 MiB, so the stack is four times as large.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARN_TEST_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VARN_TEST_ASAN)
constexpr size_t kStackBytes = 4u << 20;
#else
constexpr size_t kStackBytes = 1u << 20;
#endif

// What the derive makes of `source` through the C entry, run on a thread of
// kStackBytes: "expands", the compile error's message, or the panic's.
std::string outcome_on_small_stack(const std::string& source) {
  struct Job {
    std::string wire;
    TokenStream input;
    fuzz::WireOutput output;
    static void* run(void* self) {
      Job& job = *static_cast<Job*>(self);
      job.output = fuzz::expand_through_c_api(job.wire, job.input);
      return nullptr;
    }
  } job;
  job.input = testing::lex_ok(source);
  job.wire = encode_input(job.input);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, &Job::run, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) return "no thread";
  pthread_join(thread, nullptr);
  const fuzz::WireOutput& out = job.output;
  if (!out.problem.empty()) return "malformed output: " + out.problem;
  if (out.panicked) return "panic: " + out.message;
  const std::vector<Token>& t = out.tokens.tokens;
  for (size_t i = 0; i + 3 < t.size(); ++i)
    if (t[i].is_ident("compile_error")) return t[i + 3].text;
  return "expands";
}

// The definition under the marker, which copies a field's type where it
// names the lifetime: an array's element is made to.
std::string marked(std::string source) {
  const size_t array = source.find("f: [u8; ");
  if (array != std::string::npos) source.replace(array, 8, "f: [&'a u8; ");
  return "#[varn(prove_covariance_manually)] " + source;
}

bool is_nesting_error(const std::string& outcome) {
  return outcome.rfind("\"nesting too deep", 0) == 0;
}

// A construct nested `n` times: `before`, `open` n times, `middle`, `close`
// n times, `after`.
struct Construct {
  const char* name;
  const char* before;
  const char* open;
  const char* middle;
  const char* close;
  const char* after;
  // The levels the source takes besides one per repetition: the field
  // list's braces, an array length's brackets, the brackets inside the
  // innermost repetition; less one when the first repetition is a prefix
  // directly inside a bracket, where it takes no level of its own.
  int other_levels;

  std::string source(int n) const {
    return std::string(before) + repeat(open, n) + middle + repeat(close, n) + after;
  }
  int deepest() const { return kMaxNesting - other_levels; }
};

// Each construct in a definition with a lifetime, so that the derive walks
// the field's type as well.
#define FIELD "struct S<'a> { a: &'a u8, f: "
#define LENGTH FIELD "[u8; "
const Construct kConstructs[] = {
    // `{`, and the `(` of the innermost `Fn()`; each `-> …` shares the
    // level of the `<` it stands in.
    {"Box<dyn Fn() -> …>", FIELD, "Box<dyn Fn() -> ", "u8", ">", " }", 2},
    {"braced const argument W<{{{…}}}>", FIELD "W<", "{", "1", "}", "> }", 2},
    {"blocks {{{1}}} in an expression", LENGTH, "{", "1", "}", "] }", 2},
    {"parenthesised expressions", LENGTH, "(", "1", ")", "] }", 2},
    {"(1 + (1 + …))", LENGTH, "(1 + ", "1", ")", "] }", 2},
    {"index chain x[x[…]]", LENGTH, "x[", "0", "]", "] }", 2},
    // The first closure stands directly in the `[`.
    {"nested closures", LENGTH, "|x| ", "0", "", "] }", 1},
    {"Option<Option<…>>", FIELD, "Option<", "u8", ">", " }", 1},
    {"arrays [[u8; 1]; 1]", FIELD, "[", "u8", "; 1]", " }", 1},
    {"parenthesised types", FIELD, "(", "u8", ")", " }", 1},
    {"nested qualified paths", FIELD, "<", "S", " as Tr>::A", " }", 1},
    {"&'a &'a …", FIELD, "&'a ", "u8", "", " }", 0},
    {"*const *const …", FIELD, "*const ", "u8", "", " }", 0},
    {"fn() -> fn() -> …", FIELD, "fn() -> ", "u8", "", " }", 0},
    // Beyond the table of the README: the other ways to nest.
    {"struct literals", LENGTH, "S { a: ", "1", " }", "] }", 2},
    {"match arms", LENGTH, "match x { _ => ", "1", " }", "] }", 2},
    {"if heads", LENGTH, "if ", "x", " {} else {}", "] }", 1},
    {"let in blocks", LENGTH, "{ let x = ", "1", "; x }", "] }", 2},
    {"return return …", LENGTH, "return ", "1", "", "] }", 1},
    {"assignments", LENGTH, "a = ", "1", "", "] }", 1},
    {"patterns", LENGTH "{ let ", "S { a: &", "x", " }", " = 1; 1 }] }", 3},
    {"associated types", FIELD "Box<dyn ", "Tr<A = ", "u8", ">", "> }", 2},
    {"impl Fn() -> impl …", FIELD, "impl Fn() -> ", "u8", "", " }", 0},
    {"bounds of a parameter", "struct S<'a, T: ", "Tr<", "u8", ">", "> { a: &'a T }", 1},
    {"bare trait objects Tr<'a + Tr<…>>", FIELD, "Tr<'a + ", "Tr", ">", " }", 1},
    {"typed closure parameters", LENGTH, "|x: [u8; ", "1", "]| 0", "] }", 2},
    {"enum discriminants", "enum E<'a> { A(&'a u8) = ", "(", "1", ")", " }", 1},
};
#undef LENGTH
#undef FIELD

TEST(Nesting, EachConstructNestsToTheLimitAndNoFurther) {
  for (const Construct& c : kConstructs) {
    EXPECT_EQ(outcome_on_small_stack(c.source(c.deepest())), "expands") << c.name;
    EXPECT_EQ(outcome_on_small_stack(marked(c.source(c.deepest()))), "expands") << c.name << ", marked";
    const std::string deeper = outcome_on_small_stack(c.source(c.deepest() + 1));
    EXPECT_TRUE(is_nesting_error(deeper)) << c.name << ": " << deeper.substr(0, 100);
  }
}

// Constructs nested into one another in turn, each kind of place (type,
// expression, pattern) reaching the others: wrappers chosen by a fixed
// sequence among those that fit where the last one leaves off.
enum class Place { Type, Expr, Pattern };
struct Wrapper {
  Place outside;
  Place inside;
  const char* open;
  const char* close;
};
const Wrapper kWrappers[] = {
    {Place::Type, Place::Type, "Vec<", ">"},
    {Place::Type, Place::Type, "&'a ", ""},
    {Place::Type, Place::Type, "(", ",)"},
    {Place::Type, Place::Type, "Box<dyn Fn() -> ", ">"},
    {Place::Type, Place::Type, "<", " as Tr>::A"},
    {Place::Type, Place::Type, "fn(", ")"},
    {Place::Type, Place::Expr, "[u8; ", "]"},
    {Place::Type, Place::Expr, "W<{ ", " }>"},
    {Place::Expr, Place::Expr, "{ ", " }"},
    {Place::Expr, Place::Expr, "-", ""},
    {Place::Expr, Place::Expr, "|x| ", ""},
    {Place::Expr, Place::Expr, "x[", "]"},
    {Place::Expr, Place::Expr, "f(1, ", ")"},
    {Place::Expr, Place::Expr, "(S { a: ", " })"},
    {Place::Expr, Place::Expr, "if ", " {}"},
    {Place::Expr, Place::Type, "(x as ", ")"},
    {Place::Expr, Place::Type, "f::<", ">()"},
    {Place::Expr, Place::Pattern, "match x { ", " => 1 }"},
    {Place::Pattern, Place::Pattern, "&", ""},
    {Place::Pattern, Place::Pattern, "(", ",)"},
    {Place::Pattern, Place::Pattern, "S { a: ", " }"},
    {Place::Pattern, Place::Pattern, "x @ ", ""},
    {Place::Pattern, Place::Type, "<", " as Tr>::C"},
};

// `count` wrappers around what fits the last place, in a field's type.
std::string alternating(unsigned seed, int count) {
  std::string open, close;
  Place place = Place::Type;
  for (int i = 0; i < count; ++i) {
    std::vector<const Wrapper*> fitting;
    for (const Wrapper& w : kWrappers)
      if (w.outside == place) fitting.push_back(&w);
    seed = seed * 1103515245u + 12345u;
    const Wrapper& w = *fitting[(seed >> 16) % fitting.size()];
    open += w.open;
    close = w.close + close;
    place = w.inside;
  }
  const char* middle = place == Place::Type ? "u8" : place == Place::Expr ? "1" : "y";
  return "struct S<'a> { a: &'a u8, f: " + open + middle + close + " }";
}

TEST(Nesting, AlternatingConstructsEndInTheErrorNeverACrash) {
  // A wrapper takes one to three levels: a quarter of the limit in
  // wrappers always fits, four times the limit never does.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    EXPECT_EQ(outcome_on_small_stack(alternating(seed, kMaxNesting / 4)), "expands") << seed;
    const std::string deep = outcome_on_small_stack(alternating(seed, 4 * kMaxNesting));
    EXPECT_TRUE(is_nesting_error(deep)) << seed << ": " << deep.substr(0, 100);
  }
}

// The tallest trees the parser builds: chains, which grow a tree without
// nesting, and the construct whose levels build the most nodes. The derive
// walks them on the small stack; the tests' and fuzzers' walks (the
// visitor, the rewriter, the rendering walk) get through them too.
TEST(Nesting, TheTallestTreesAreWalkable) {
  const int chain = static_cast<int>(kMaxTreeHeight) - 16;
  const std::string cases[] = {
      "struct S<'a> { a: &'a u8, f: [u8; x" + repeat(".f", chain) + "] }",
      "struct S<'a> { a: &'a u8, f: [u8; 1" + repeat(" + 1", chain) + "] }",
      "struct S<'a> { a: &'a u8, f: [u8; { if a { 1 }" + repeat(" else if a { 1 }", chain) +
          " else { 1 } }] }",
      kConstructs[0].source(kConstructs[0].deepest()),
  };
  for (const std::string& source : cases) {
    EXPECT_EQ(outcome_on_small_stack(source), "expands") << source.substr(0, 60);
    EXPECT_EQ(outcome_on_small_stack(marked(source)), "expands") << source.substr(0, 60) << ", marked";
    TokenStream tokens = testing::lex_ok(source);
    Parsed parsed = parse_derive_input(tokens);
    ASSERT_TRUE(parsed.ok()) << source.substr(0, 60);
    EXPECT_EQ(fuzz::check_tree(parsed.tree, tokens), "") << source.substr(0, 60);
  }
  // One link more than the tree holds.
  const std::string taller = "struct S { f: [u8; x" + repeat(".f", kMaxTreeHeight) + "] }";
  EXPECT_TRUE(is_nesting_error(outcome_on_small_stack(taller)));
}

}  // namespace
}  // namespace varn
