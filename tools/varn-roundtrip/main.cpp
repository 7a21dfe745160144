// varn-roundtrip FILE...: parses each file as a derive input and checks that
// the tree renders back to exactly the tokens it was parsed from, spans
// included. Prints each failure and a closing count; exit 1 if any failed.
// With `-` the file names are read from standard input, one per line.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "tooling/token_text.h"

namespace {

// Empty when the file round-trips; otherwise what went wrong.
std::string round_trip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read the file";
  std::ostringstream buffer;
  buffer << in.rdbuf();
  auto lexed = varn::lex(buffer.str());
  if (auto* e = std::get_if<varn::LexError>(&lexed)) return "lex error: " + e->message;
  varn::TokenStream tokens = std::get<varn::Lexed>(lexed).tokens;
  auto parsed = varn::parse_derive_input(tokens);
  if (const varn::Error* e = parsed.ok() ? nullptr : &parsed.error) return "parse error: " + e->messages.at(0).text;
  const varn::Tree& tree = parsed.tree;
  if (!varn::same_tokens(varn::render_node(tree, tree.root), tokens, true))
    return "rendered tokens differ from the input";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) != "-") {
      paths.push_back(argv[i]);
      continue;
    }
    for (std::string line; std::getline(std::cin, line);)
      if (!line.empty()) paths.push_back(line);
  }
  int passed = 0, failed = 0;
  for (const std::string& path : paths) {
    std::string problem = round_trip(path);
    if (problem.empty()) {
      ++passed;
      continue;
    }
    ++failed;
    std::cout << path << ": " << problem << "\n";
  }
  std::cout << "round trip: " << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
