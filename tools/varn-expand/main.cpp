// varn-expand: shows what `#[derive(Varnable)]` makes of a type definition.
//
//   varn-expand [--pretty] FILE      prints the expansion of the one type
//                                    definition in FILE (compile errors
//                                    included) and exits 0; a panic goes to
//                                    standard error with exit status 3;
//                                    unreadable or unlexable input exits 2.
//   varn-expand --check FILE...      parses each file as a derive input and
//                                    prints FILE:LINE:COL: message for each
//                                    that fails; exit status 1 if any did.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "syntax/parser.h"
#include "tooling/derive_outcome.h"
#include "tooling/lexer.h"
#include "tooling/token_text.h"

namespace {

constexpr int kUsage = 2;
constexpr int kBadInput = 2;
constexpr int kPanicked = 3;

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

std::string location(const varn::SourceMap& map, varn::Span span) {
  const varn::SourceLocation* at = map.find(span);
  if (at == nullptr) return "1:1";
  return std::to_string(at->line) + ":" + std::to_string(at->column);
}

// Parses one file; prints its first problem and returns false if any.
bool check_file(const std::string& path) {
  std::string source;
  if (!read_file(path, source)) {
    std::cout << path << ":1:1: cannot read the file\n";
    return false;
  }
  auto lexed = varn::lex(source);
  if (auto* error = std::get_if<varn::LexError>(&lexed)) {
    std::cout << path << ":" << error->line << ":" << error->column << ": " << error->message << "\n";
    return false;
  }
  varn::Lexed& tokens = std::get<varn::Lexed>(lexed);
  auto parsed = varn::parse_derive_input(std::move(tokens.tokens));
  if (auto* error = std::get_if<varn::Error>(&parsed)) {
    for (const varn::ErrorMessage& m : error->messages)
      std::cout << path << ":" << location(tokens.map, m.start) << ": " << m.text << "\n";
    return false;
  }
  return true;
}

int check(const std::vector<std::string>& paths) {
  bool all_ok = true;
  for (const std::string& path : paths) all_ok = check_file(path) && all_ok;
  return all_ok ? 0 : 1;
}

// Formats with rustfmt when it is installed; otherwise, or if it fails, the
// text stays as it is.
std::string pretty(const std::string& text) {
  char path[] = "/tmp/varn-expand-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return text;
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::string formatted;
  if (written) {
    std::string command = std::string("rustfmt --edition 2021 < ") + path + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) formatted.append(buffer, n);
      if (pclose(pipe) != 0) formatted.clear();
    }
  }
  unlink(path);
  return formatted.empty() ? text : formatted;
}

int expand(const std::string& path, bool format) {
  std::string source;
  if (!read_file(path, source)) {
    std::cerr << "varn-expand: cannot read " << path << "\n";
    return kBadInput;
  }
  auto lexed = varn::lex(source);
  if (auto* error = std::get_if<varn::LexError>(&lexed)) {
    std::cerr << path << ":" << error->line << ":" << error->column << ": " << error->message << "\n";
    return kBadInput;
  }
  auto result = varn::derive_or_panic(std::move(std::get<varn::Lexed>(lexed).tokens));
  if (auto* p = std::get_if<varn::Panic>(&result)) {
    std::cerr << "varn-expand: the derive panicked: " << p->message << "\n";
    return kPanicked;
  }
  std::string text = varn::to_source_text(std::get<varn::TokenStream>(result));
  std::cout << (format ? pretty(text) : text) << "\n";
  return 0;
}

int usage() {
  std::cerr << "usage: varn-expand [--pretty] FILE\n"
               "       varn-expand --check FILE...\n";
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--check") {
    args.erase(args.begin());
    return args.empty() ? usage() : check(args);
  }
  bool format = false;
  if (!args.empty() && args[0] == "--pretty") {
    format = true;
    args.erase(args.begin());
  }
  if (args.size() != 1) return usage();
  return expand(args[0], format);
}
