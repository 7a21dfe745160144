// Every definition of the corpus of real struct, enum and union definitions
// lexes, parses as a derive input, and renders back to exactly its tokens,
// spans included; and its expansion crosses the wire to the bridge exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "corpus_files.h"
#include "derive/derive.h"
#include "fuzz_checks.h"
#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "syntax/syntax_tree.h"
#include "tooling/token_text.h"

namespace varn {
namespace {

using testing::corpus_dir;
using testing::corpus_files;
using testing::read_file;

// Empty when the file round-trips; otherwise what went wrong.
std::string check_file(const std::string& source) {
  auto lexed = lex(source);
  if (auto* e = std::get_if<LexError>(&lexed))
    return "lex error at " + std::to_string(e->line) + ":" + std::to_string(e->column) + ": " +
           e->message;
  Lexed& l = std::get<Lexed>(lexed);
  // The tokens are copied before the parser takes them by move, because the rendered tree is
  // compared with them at the end.
  TokenStream input = l.tokens;
  auto parsed = parse_derive_input(std::move(l.tokens));
  // Null when the parse succeeded, so the branch runs for errors only; `at(0)` throws on an error
  // that holds no message instead of reading past the end.
  if (const Error* e = parsed.ok() ? nullptr : &parsed.error) {
    std::string where;
    // The start span of the first message is looked up in the lexer's map; when that gives null,
    // the text leaves out line and column.
    if (const SourceLocation* at = l.map.find(e->messages.at(0).start))
      where = " at " + std::to_string(at->line) + ":" + std::to_string(at->column);
    return "parse error" + where + ": " + e->messages.at(0).text;
  }
  const Tree& tree = parsed.tree;
  if (tree.kind(tree.root) != NodeKind::DeriveInput) return "root is not a DeriveInput";
  if (!same_tokens(render_node(tree, tree.root), input, true))
    return "rendered tokens differ from the input";
  return "";
}

TEST(Corpus, EveryDefinitionParsesAndRendersBack) {
  std::vector<std::filesystem::path> files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus_dir();
  size_t passed = 0;
  std::vector<std::string> failures;
  for (const auto& path : files) {
    std::string problem = check_file(read_file(path));
    if (problem.empty()) {
      ++passed;
      continue;
    }
    failures.push_back(path.filename().string() + ": " + problem);
  }
  std::cout << "[ corpus   ] " << passed << " of " << files.size() << " definitions round-trip\n";
  // At most 25 failures are printed one by one; the comparison of counts below covers the rest.
  for (size_t i = 0; i < failures.size() && i < 25; ++i) ADD_FAILURE() << failures[i];
  EXPECT_EQ(passed, files.size());
}

TEST(Corpus, EveryExpansionCrossesTheWireExactly) {
  std::vector<std::filesystem::path> files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus_dir();
  size_t failures = 0;
  for (const auto& path : files) {
    const std::string source = read_file(path);
    // Each definition is expanded twice, as it stands and under the marker attribute, so that one
    // with a single lifetime parameter goes through both the automatic and the manual shape.
    for (const std::string& input : {source, "#[varn(prove_covariance_manually)]\n" + source}) {
      std::string problem = fuzz::check_expand(input);
      if (problem.empty()) continue;
      // The counter rises before the comparison, so failure 25 is printed and failure 26 is only
      // counted.
      if (++failures <= 25) ADD_FAILURE() << path.filename().string() << ": " << problem;
    }
  }
  EXPECT_EQ(failures, 0u);
}

// The shapes estimate what their holes add, so that an output is sized
// once, before it is written, and not far above its size (which would
// make the allocator map fresh pages for a large one at every call). With
// the standard library's growth policy, an estimate short of the output
// would at least double the room. Empty when the output of `input` is
// sized so; otherwise its room and size.
std::string sizing_problem(const std::string& input, double& worst) {
  auto lexed = lex(input);
  if (!std::holds_alternative<Lexed>(lexed)) return "does not lex";
  const Derived derived = varnable_derive(std::move(std::get<Lexed>(lexed).tokens));
  const std::vector<Token>& out = derived.tokens.tokens;
  if (derived.panic || out.size() < 8) return "";  // a union; a compile error
  const double room = static_cast<double>(out.capacity()) / static_cast<double>(out.size());
  if (room > worst) worst = room;
  if (out.capacity() <= out.size() + out.size() / 4 + 16) return "";
  return "room for " + std::to_string(out.capacity()) + " tokens, " + std::to_string(out.size()) + " written";
}

TEST(Corpus, EveryOutputIsSizedOnceCloseToItsSize) {
  std::vector<std::filesystem::path> files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus at " << corpus_dir();
  size_t failures = 0;
  double worst = 0;
  for (const auto& path : files) {
    const std::string source = read_file(path);
    for (const std::string& input : {source, "#[varn(prove_covariance_manually)]\n" + source}) {
      const std::string problem = sizing_problem(input, worst);
      if (!problem.empty() && ++failures <= 25) ADD_FAILURE() << path.filename().string() << ": " << problem;
    }
  }
  std::cout << "[ corpus   ] the most room an output had: " << worst << " times its size\n";
  EXPECT_EQ(failures, 0u);
}

// The field check's estimate matters most where it outweighs the rest of
// the output: many fields of types the derive cannot see into, in a struct
// or in an enum's variants.
TEST(Corpus, ManyCheckedFieldsAreSizedOnce) {
  std::string named, tuple, variants;
  for (int i = 0; i < 80; ++i) {
    named += "f" + std::to_string(i) + ": C" + std::to_string(i) + "<'a>, ";
    tuple += "C" + std::to_string(i) + "<'a>, ";
    variants += "V" + std::to_string(i) + "(C" + std::to_string(i) + "<'a>, Option<D" + std::to_string(i) + "<'a>>), ";
  }
  double worst = 0;
  for (const std::string& input :
       {"struct S<'a> { " + named + "}", "struct S<'a>(" + tuple + ");", "enum E<'a> { " + variants + "}"})
    EXPECT_EQ(sizing_problem(input, worst), "") << input.substr(0, 40);
}

}  // namespace
}  // namespace varn
