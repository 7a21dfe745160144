// Error values rendered as compile errors.
#include <gtest/gtest.h>


#include "syntax/error.h"
#include "support.h"
#include "derive/compile_errors.h"

namespace varn {
namespace {

// The value of a plain string literal, escapes undone (the escapes that
// rust_string_literal writes).
std::string literal_value(const std::string& literal) {
  std::string out;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] != '\\') {
      out += literal[i];
      continue;
    }
    char c = literal[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case 'x': out += static_cast<char>(std::stoi(literal.substr(i + 1, 2), nullptr, 16)); i += 2; break;
      default: out += c;
    }
  }
  return out;
}

TEST(CompileErrors, EachMessageBecomesOneInvocationInOrder) {
  Error error = Error::between(Span::input(1), Span::input(2), "first \"quoted\" and back\\slash");
  error.messages.push_back(Error::at(Span::input(3), std::string("second\nline\ttab\x01\x7f end")).messages[0]);
  TokenStream out = render_compile_errors(error);
  ASSERT_EQ(out.size(), 20u);
  for (size_t m = 0; m < 2; ++m) {
    const Token* t = &out.tokens[m * 10];
    EXPECT_EQ(testing::token_text(TokenStream{{t, t + 10}}),
              ": : core : : compile_error ! { " + t[8].text + " }");
    EXPECT_EQ(t[0].spacing, Spacing::Joint);
    EXPECT_EQ(t[1].spacing, Spacing::Alone);
    EXPECT_EQ(t[3].spacing, Spacing::Joint);
    EXPECT_EQ(t[4].spacing, Spacing::Alone);
    EXPECT_EQ(t[6].spacing, Spacing::Alone);
    EXPECT_EQ(t[7].delimiter, Delimiter::Brace);
    EXPECT_EQ(t[8].kind, TokenKind::Literal);
    // Resolved at the call site, so that `::core` is the core crate in
    // every edition, and reported where the message says.
    Span start = Span::call_site_at(m == 0 ? Span::input(1) : Span::input(3));
    Span end = Span::call_site_at(m == 0 ? Span::input(2) : Span::input(3));
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(t[i].span, start);
    for (size_t i = 7; i < 10; ++i) EXPECT_EQ(t[i].span, end);
  }
  // Each literal lexes as one string literal whose value is the message.
  for (size_t m = 0; m < 2; ++m) {
    const std::string& literal = out.tokens[m * 10 + 8].text;
    TokenStream relexed = testing::lex_ok(literal);
    ASSERT_EQ(relexed.size(), 1u) << literal;
    EXPECT_EQ(relexed[0].kind, TokenKind::Literal);
    EXPECT_EQ(literal_value(literal), error.messages[m].text);
  }
}

TEST(CompileErrors, MalformedUtf8InAMessageBecomesReplacementCharacters) {
  // A message may quote a token of malformed input.
  // (Literals are split where a hex escape would swallow the next letter.)
  std::string literal = rust_string_literal("found `a\xc0\x8b" "b` and \xe2\x82 and caf\xc3\xa9");
  EXPECT_EQ(literal, "\"found `a\xEF\xBF\xBD\xEF\xBF\xBD" "b` and \xEF\xBF\xBD\xEF\xBF\xBD and caf\xc3\xa9\"");
  TokenStream relexed = testing::lex_ok(literal);
  ASSERT_EQ(relexed.size(), 1u);
  EXPECT_EQ(relexed[0].kind, TokenKind::Literal);
}

}  // namespace
}  // namespace varn
