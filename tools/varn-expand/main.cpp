// varn-expand: shows what `#[derive(Varnable)]` makes of a type definition.
//
//   varn-expand [--pretty] FILE      prints the expansion of the one type
//                                    definition in FILE (compile errors
//                                    included) and exits 0; a panic goes to
//                                    standard error with exit status 3;
//                                    unreadable or unlexable input exits 2,
//                                    and running out of memory exits 4.
//   varn-expand --check FILE...      parses each file as a derive input and
//                                    prints FILE:LINE:COL: message for each
//                                    that fails; exit status 1 if any did.
//   varn-expand --dump [--marked] FILE...
//                                    prints, for each file, its expansion one
//                                    token a line: kind, spacing, rawness,
//                                    span handle and text (or the panic), so
//                                    that two builds of the derive compare
//                                    token for token with diff; --marked
//                                    expands each with the marker attribute
//                                    put before it.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "syntax/parser.h"
#include "derive/derive.h"
#include "derive/panic.h"
#include "tooling/lexer.h"
#include "tooling/token_text.h"

namespace {

constexpr int kUsage = 2;
constexpr int kBadInput = 2;
constexpr int kPanicked = 3;
constexpr int kOutOfMemory = 4;

// Why a file was not read whole, and the exit status that tells it.
struct ReadFailure {
  int status = 0;  // 0: read whole
  std::string message;
};

// Reads the whole file into `out`. A failed read or allocation ends the
// reading, so that no part of a file is taken for the whole of it.
ReadFailure read_file(const std::string& path, std::string& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {kBadInput, "cannot read " + path + ": " + std::strerror(errno)};
  ReadFailure failure;
  try {
    // Sized once for a regular file.
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) out.reserve(static_cast<size_t>(info.st_size));
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.append(chunk, n);
    if (std::ferror(file)) failure = {kBadInput, "cannot read " + path + ": " + std::strerror(errno)};
  } catch (const std::bad_alloc&) {
    failure = {kOutOfMemory, "out of memory reading " + path};
  }
  std::fclose(file);
  return failure;
}

std::string location(const varn::SourceMap& map, varn::Span span) {
  const varn::SourceLocation* at = map.find(span);
  if (at == nullptr) return "1:1";
  return std::to_string(at->line) + ":" + std::to_string(at->column);
}

// Parses one file; prints its first problem and returns false if any.
bool check_file(const std::string& path) {
  std::string source;
  if (ReadFailure failure = read_file(path, source); failure.status != 0) {
    std::cout << path << ":1:1: " << failure.message << "\n";
    return false;
  }
  auto lexed = varn::lex(source);
  if (auto* error = std::get_if<varn::LexError>(&lexed)) {
    std::cout << path << ":" << error->line << ":" << error->column << ": " << error->message << "\n";
    return false;
  }
  varn::Lexed& tokens = std::get<varn::Lexed>(lexed);
  auto parsed = varn::parse_derive_input(std::move(tokens.tokens));
  if (const varn::Error* error = parsed.ok() ? nullptr : &parsed.error) {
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
  if (ReadFailure failure = read_file(path, source); failure.status != 0) {
    std::cerr << "varn-expand: " << failure.message << "\n";
    return failure.status;
  }
  auto lexed = varn::lex(source);
  if (auto* error = std::get_if<varn::LexError>(&lexed)) {
    std::cerr << path << ":" << error->line << ":" << error->column << ": " << error->message << "\n";
    return kBadInput;
  }
  const varn::Derived result = varn::varnable_derive(std::move(std::get<varn::Lexed>(lexed).tokens));
  if (result.panic) {
    std::cerr << "varn-expand: the derive panicked: " << result.panic->message << "\n";
    return kPanicked;
  }
  std::string text = varn::to_source_text(result.tokens);
  std::cout << (format ? pretty(text) : text) << "\n";
  return 0;
}

const char* kind_name(varn::TokenKind kind) {
  switch (kind) {
    case varn::TokenKind::Ident: return "ident";
    case varn::TokenKind::Punct: return "punct";
    case varn::TokenKind::Literal: return "literal";
    case varn::TokenKind::Open: return "open";
    case varn::TokenKind::Close: return "close";
    case varn::TokenKind::End: return "end";
  }
  return "?";
}

int dump(const std::vector<std::string>& paths, bool marked) {
  for (const std::string& path : paths) {
    std::cout << "== " << path << "\n";
    std::string source = marked ? "#[varn(prove_covariance_manually)]\n" : "";
    std::string text;
    if (ReadFailure failure = read_file(path, text); failure.status != 0) {
      std::cout << failure.message << "\n";
      continue;
    }
    source += text;
    auto lexed = varn::lex(source);
    if (auto* error = std::get_if<varn::LexError>(&lexed)) {
      std::cout << "lex error: " << error->message << "\n";
      continue;
    }
    const varn::Derived result = varn::varnable_derive(std::move(std::get<varn::Lexed>(lexed).tokens));
    if (result.panic) {
      std::cout << "panic: " << result.panic->message << "\n";
      continue;
    }
    for (const varn::Token& t : result.tokens.tokens) {
      std::cout << kind_name(t.kind) << ' ' << (t.spacing == varn::Spacing::Joint ? 'j' : 'a') << ' '
                << (t.raw ? 'r' : '-') << ' ' << static_cast<int>(t.delimiter) << ' ' << t.span.bits() << ' '
                << t.text << "\n";
    }
  }
  return 0;
}

int usage() {
  std::cerr << "usage: varn-expand [--pretty] FILE\n"
               "       varn-expand --check FILE...\n"
               "       varn-expand --dump [--marked] FILE...\n";
  return kUsage;
}

int run(std::vector<std::string> args) {
  if (!args.empty() && args[0] == "--check") {
    args.erase(args.begin());
    return args.empty() ? usage() : check(args);
  }
  if (!args.empty() && args[0] == "--dump") {
    args.erase(args.begin());
    const bool marked = !args.empty() && args[0] == "--marked";
    if (marked) args.erase(args.begin());
    return args.empty() ? usage() : dump(args, marked);
  }
  bool format = false;
  if (!args.empty() && args[0] == "--pretty") {
    format = true;
    args.erase(args.begin());
  }
  if (args.size() != 1) return usage();
  return expand(args[0], format);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::cerr << "varn-expand: out of memory\n";
    return kOutOfMemory;
  } catch (const varn::PanicError& p) {
    // An internal error, which the C entry would turn into a panic too.
    std::cerr << "varn-expand: the derive panicked: " << p.what() << "\n";
    return kPanicked;
  }
}
