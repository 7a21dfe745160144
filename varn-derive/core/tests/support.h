// Helpers for tests that start from Rust source text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "syntax/syntax_tree.h"
#include "syntax/token.h"
#include "tooling/parse_entries.h"
#include "tooling/token_text.h"

namespace varn::testing {

inline TokenStream lex_ok(std::string_view source) {
  auto lexed = lex(source);
  if (auto* e = std::get_if<LexError>(&lexed)) {
    ADD_FAILURE() << "lex error: " << e->message << " in: " << source;
    return {};
  }
  return std::move(std::get<Lexed>(lexed).tokens);
}

inline Tree parse_input_ok(std::string_view source) {
  auto parsed = parse_derive_input(lex_ok(source));
  if (const Error* e = parsed.ok() ? nullptr : &parsed.error) {
    ADD_FAILURE() << "parse error: " << e->messages.at(0).text << " in: " << source;
    return {};
  }
  return std::move(parsed.tree);
}

inline Tree parse_type_ok(std::string_view source) {
  auto parsed = parse_type(lex_ok(source));
  if (const Error* e = parsed.ok() ? nullptr : &parsed.error) {
    ADD_FAILURE() << "parse error: " << e->messages.at(0).text << " in: " << source;
    return {};
  }
  return std::move(parsed.tree);
}

// Token-for-token text, one space between tokens, spacing not shown: two
// streams print the same exactly when their tokens match in kind and text.
// Invisible delimiters show nothing.
inline std::string token_text(const TokenStream& s) {
  std::string out;
  for (const Token& t : s.tokens) {
    std::string text;
    switch (t.kind) {
      case TokenKind::Open: text = delimiter_open_text(t.delimiter); break;
      case TokenKind::Close: text = delimiter_close_text(t.delimiter); break;
      default: text = (t.raw ? "r#" : "") + t.text;
    }
    if (text.empty()) continue;
    if (!out.empty()) out += ' ';
    out += text;
  }
  return out;
}

// The same rendering for a fragment of source text, which need not be a
// whole token stream (its groups may be unbalanced). Good for the simple
// tokens of expected output: identifiers, lifetimes, numbers, plain string
// literals and punctuation.
inline std::string token_text(std::string_view source) {
  auto is_word = [](char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  std::string out;
  size_t i = 0;
  while (i < source.size()) {
    char c = source[i];
    if (c == ' ' || c == '\n') {
      ++i;
      continue;
    }
    size_t start = i++;
    if (c == '"') {
      while (i < source.size() && source[i] != '"') i += source[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == 'r' && i + 1 < source.size() && source[i] == '#' && is_word(source[i + 1])) {
      for (i += 1; i < source.size() && is_word(source[i]);) ++i;
    } else if (is_word(c)) {
      while (i < source.size() && is_word(source[i])) ++i;
    }
    if (!out.empty()) out += ' ';
    out += source.substr(start, i - start);
  }
  return out;
}

}  // namespace varn::testing
