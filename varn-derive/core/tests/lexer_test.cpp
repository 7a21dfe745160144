/*
 * Checks `lex`, which turns source text into a token stream with a span map or into an error with
 * a position. Tables of cases go through `expect_all`, which compares the text made by `lexed`:
 * rendered tokens on success, line, column and message on failure. What that text cannot show,
 * such as raw flags, partner indices and spans, is checked on the `Lexed` value that `lex_ok`
 * returns. The remaining tests cover deep and large input, and print streams back to source with
 * `to_source_text` and lex them again, for a sample and for the corpus files.
 */
#include "tooling/lexer.h"
#include "tooling/token_text.h"

#include <gtest/gtest.h>

#include "corpus_files.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varn {
namespace {

// Tokens one after the other, separated by a space except after joint
// punctuation; literals in «» so that `'a'` (a literal) and `'a` (a
// lifetime) cannot be confused.
std::string render(const TokenStream& stream) {
  std::string out;
  // Starts true so that no space comes before the first token. Afterwards only joint punctuation
  // sets it again, so `a::b` renders as `a :: b`, while `a : : b` keeps its gap. The spacing of
  // the last token never shows, because it would only affect a token after it.
  bool glue = true;
  for (const Token& t : stream.tokens) {
    if (!glue) out += ' ';
    glue = false;
    switch (t.kind) {
      // A raw identifier's text lacks its `r#`, so the prefix is put back from the flag. After a
      // joint apostrophe this also gives `'r#a` for a raw lifetime.
      case TokenKind::Ident: out += (t.raw ? "r#" : "") + t.text; break;
      case TokenKind::Punct:
        out += t.text;
        glue = t.spacing == Spacing::Joint;
        break;
      case TokenKind::Literal: out += "«" + t.text + "»"; break;
      case TokenKind::Open: out += delimiter_open_text(t.delimiter); break;
      case TokenKind::Close: out += delimiter_close_text(t.delimiter); break;
      // No expected text contains this marker, so an End token inside a stream makes the
      // comparison fail.
      case TokenKind::End: out += "«end»"; break;
    }
  }
  return out;
}

// The rendered tokens, or `line:column: message` for an error.
std::string lexed(std::string_view source) {
  // The result holds either a `LexError` or a `Lexed`. The error is tested for first because
  // `std::get<Lexed>` throws when the other alternative is held.
  auto result = lex(source);
  if (auto* error = std::get_if<LexError>(&result)) {
    return std::to_string(error->line) + ":" + std::to_string(error->column) + ": " +
           error->message;
  }
  return render(std::get<Lexed>(result).tokens);
}

// For sources that must lex. A failure is recorded without stopping the test, since the fatal
// gtest macros cannot be used in a function that returns a value. The caller then gets an empty
// stream, so tests assert the token count before they index into it.
Lexed lex_ok(std::string_view source) {
  auto result = lex(source);
  if (auto* error = std::get_if<LexError>(&result)) {
    ADD_FAILURE() << "lex error " << error->line << ":" << error->column << ": " << error->message;
    return {};
  }
  // `std::get` yields a reference into the variant, which a plain return would copy. The move
  // hands over the tokens and the map instead.
  return std::move(std::get<Lexed>(result));
}

// One row of a table. A source written as a string literal would be cut at a real NUL byte; the
// rows that test `\0` spell it as a backslash and a zero, which the lexer sees as an escape.
struct Case {
  std::string source;
  std::string expected;
};

// Uses EXPECT rather than ASSERT, so one failing row does not hide those after it. The source is
// printed because the rows have no names.
void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(lexed(c.source), c.expected) << "source: " << c.source;
}

// The letters that can start a literal (`r`, `b`, `c`, `br`, `cr`) must remain plain identifiers
// when no quote or `#` follows. A leading byte order mark yields no token.
TEST(Lexer, Identifiers) {
  expect_all({
      {"foo _ _x x1 Self", "foo _ _x x1 Self"},
      {"r#type r#foo r#a#b", "r#type r#foo r#a # b"},  // `#` after a raw identifier is no prefix
      {"r b c br cr rb", "r b c br cr rb"},
      {"été 日本語 a·b", "été 日本語 a·b"},
      {"a\u2028b\u200Ec", "a b c"},  // Unicode line separator and LRM are white space
      {"\xEF\xBB\xBFstruct S", "struct S"},
  });
  // Checked directly because `render` would print the same `r#match` if the prefix were wrongly
  // left in the text and the flag unset.
  Lexed raw = lex_ok("r#match");
  ASSERT_EQ(raw.tokens.size(), 1u);
  EXPECT_TRUE(raw.tokens[0].raw);
  EXPECT_EQ(raw.tokens[0].text, "match");
}

// An apostrophe starts either a literal or a lifetime, and what follows the name decides: `'a'` is
// a character, `'a` and `'ab` are lifetimes. In `'a'suffix` the letters after the closing quote
// belong to the literal.
TEST(Lexer, LifetimesAndCharacters) {
  expect_all({
      {"&'a T", "& 'a T"},
      {"<'a, 'b: 'a>", "< 'a , 'b : 'a >"},
      {"'static '_ 'r#a 'r#fn", "'static '_ 'r#a 'r#fn"},
      {"'a' '\\'' '\\u{1F600}' '1' '_' 'é' '\"' '\\\\'",
       "«'a'» «'\\''» «'\\u{1F600}'» «'1'» «'_'» «'é'» «'\"'» «'\\\\'»"},
      {"f('a', 'b)", "f ( «'a'» , 'b )"},
      {"'a'suffix 'ab", "«'a'suffix» 'ab"},
      {"b'x' b'\\n' b'\\'' b'\\xff'", "«b'x'» «b'\\n'» «b'\\''» «b'\\xff'»"},
  });
  // A lifetime is two tokens, a joint apostrophe and an identifier. The raw flag sits on the
  // identifier, not on the apostrophe.
  Lexed lifetime = lex_ok("'r#a");
  ASSERT_EQ(lifetime.tokens.size(), 2u);
  EXPECT_TRUE(lifetime.tokens[0].is_punct('\''));
  EXPECT_EQ(lifetime.tokens[0].spacing, Spacing::Joint);
  EXPECT_TRUE(lifetime.tokens[1].raw);
  EXPECT_EQ(lifetime.tokens[1].text, "a");
}

// The character after a dot decides whether the dot belongs to the number. In `1.` and `1.0` it
// does; before another dot, a letter or `_` it does not, so `2.e5` is `2`, `.`, `e5`. In `0x1e5`
// the `e` is a hexadecimal digit and no exponent. `x.0.1` gives the single literal `0.1`, so a
// reader of tuple fields has to split it.
TEST(Lexer, Numbers) {
  expect_all({
      {"0 1 123 1_000 0x1F 0o17 0b1010", "«0» «1» «123» «1_000» «0x1F» «0o17» «0b1010»"},
      {"0xffu8 1u8 1_i32 0b1_usize 0x1e5 7foo",
       "«0xffu8» «1u8» «1_i32» «0b1_usize» «0x1e5» «7foo»"},
      {"1.0 1e10 1E10 1.5E-3f64 1e+5 2.5e_3 12E+99_f64 1.0_f32",
       "«1.0» «1e10» «1E10» «1.5E-3f64» «1e+5» «2.5e_3» «12E+99_f64» «1.0_f32»"},
      {"(1.) 1. +", "( «1.» ) «1.» +"},
      {"1..2 1..=2", "«1» .. «2» «1» ..= «2»"},
      {"1.foo 1._x 2.e5", "«1» . foo «1» . _x «2» . e5"},
      {"x.0.1 x.0", "x . «0.1» x . «0»"},
      {"1u8.max()", "«1u8» . max ( )"},
  });
}

// The text of a literal keeps its quotes, prefix, suffix and escapes as written; nothing is
// decoded. Most rows are C++ raw strings, so their backslashes reach the lexer unchanged.
TEST(Lexer, Strings) {
  expect_all({
      {R"("" "a\"b" "\\" "tab\tq" "é日本")", R"(«""» «"a\"b"» «"\\"» «"tab\tq"» «"é日本"»)"},
      {"\"two\nlines\" \"cont\\\n   inued\"", "«\"two\nlines\"» «\"cont\\\n   inued\"»"},
      {R"("\u{10FFFF}" "\x7f" b"\xff\0" c"\u{e9}")",
       R"(«"\u{10FFFF}"» «"\x7f"» «b"\xff\0"» «c"\u{e9}"»)"},
      {R"(r"a\b" r#"a"b"# r##"a"#b"## r#""#)", R"(«r"a\b"» «r#"a"b"#» «r##"a"#b"##» «r#""#»)"},
      {R"(br"x" br#"x"# cr"x" cr##"x"##)", R"(«br"x"» «br#"x"#» «cr"x"» «cr##"x"##»)"},
      {R"("x"suffix r#"x"#sfx b"x"_y c"x"é)", R"(«"x"suffix» «r#"x"#sfx» «b"x"_y» «c"x"é»)"},
      {"\"a\r\nb\" r\"a\r\nb\"", "«\"a\nb\"» «r\"a\nb\"»"},  // CRLF is read as LF
  });
}

TEST(Lexer, Comments) {
  expect_all({
      {"a // c\nb // end", "a b"},
      {"a /* x /* y /* z */ */ w */ b", "a b"},
      {"a /**/ b /***/ c //// d\ne /*** x */ f", "a b c e f"},
      {"/// doc\nx", "# [ doc = «r\" doc\"» ] x"},
      {"//! inner", "# ! [ doc = «r\" inner\"» ]"},
      {"/** x */", "# [ doc = «r\" x \"» ]"},
      {"/*! x /* y */ */", "# ! [ doc = «r\" x /* y */ \"» ]"},
      {"/// a \"q\"", "# [ doc = «r#\" a \"q\"\"#» ]"},
      {"/// \"# and \"##", "# [ doc = «r###\" \"# and \"##\"###» ]"},
      {"///\n//!", "# [ doc = «r\"\"» ] # ! [ doc = «r\"\"» ]"},
      {"/** a\n * b\n */", "# [ doc = «r\" a\n * b\n \"» ]"},
      {"/// a\r\nb /** c\r\n*/", "# [ doc = «r\" a\"» ] b # [ doc = «r\" c\n\"» ]"},
  });
}

// Operators are not combined: each character is a token, and spacing alone tells `::` from `: :`.
// A token is joint only when more punctuation follows at once, so the `=` in `x+=1` stands alone.
// The `#` and `!` made from an inner doc comment stand apart, unlike those of a written `#![b]`.
TEST(Lexer, PunctuationSpacing) {
  expect_all({
      {"a::b a : : b", "a :: b a : : b"},
      {"->=> a -> b", "->=> a -> b"},
      {"x+=1 &&x -1", "x += «1» && x - «1»"},
      {"&'a .'a' =\"s\"",
       "& 'a . «'a'» = «\"s\"»"},  // an apostrophe or a literal is no punctuation
      {"#[a] #![b]", "# [ a ] #! [ b ]"},
      {"$x?; ~@%^|,.", "$ x ?; ~@%^|,."},
      {"+/*c*/+ +//c\n+", "+ + + +"},  // a comment separates like white space
      {"=///d\n", "= # [ doc = «r\"d\"» ]"},
      {"*/", "*/"},
  });
  Lexed path = lex_ok("a::b");
  ASSERT_EQ(path.tokens.size(), 4u);
  EXPECT_EQ(path.tokens[1].spacing, Spacing::Joint);
  EXPECT_EQ(path.tokens[2].spacing, Spacing::Alone);
}

TEST(Lexer, GroupsLinkTheirDelimiters) {
  Lexed lexed_groups = lex_ok("(a [b] {c {}})");
  const TokenStream& ts = lexed_groups.tokens;
  EXPECT_EQ(render(ts), "( a [ b ] { c { } } )");
  // Token indices of each opening delimiter and its partner. The stream is `(` 0, `a` 1, `[` 2,
  // `b` 3, `]` 4, `{` 5, `c` 6, `{` 7, `}` 8, `}` 9, `)` 10.
  const std::vector<std::pair<uint32_t, uint32_t>> pairs = {{0, 10}, {2, 4}, {5, 9}, {7, 8}};
  ASSERT_EQ(ts.size(), 11u);
  for (auto [open, close] : pairs) {
    SCOPED_TRACE(open);
    EXPECT_EQ(ts[open].kind, TokenKind::Open);
    EXPECT_EQ(ts[close].kind, TokenKind::Close);
    EXPECT_EQ(ts[open].delimiter, ts[close].delimiter);
    // The link must hold both ways, so that a group can be skipped from either end.
    EXPECT_EQ(ts[open].partner.index, close);
    EXPECT_EQ(ts[close].partner.index, open);
  }
  EXPECT_EQ(ts[0].delimiter, Delimiter::Paren);
  EXPECT_EQ(ts[2].delimiter, Delimiter::Bracket);
  EXPECT_EQ(ts[5].delimiter, Delimiter::Brace);
}

// Each token as `text@line:column[begin,end)#span-index`.
std::string render_spans(const Lexed& lexed) {
  std::string out;
  for (const Token& t : lexed.tokens.tokens) {
    const SourceLocation* at = lexed.map.find(t.span);
    if (!out.empty()) out += ' ';
    out += t.kind == TokenKind::Open    ? delimiter_open_text(t.delimiter)
           : t.kind == TokenKind::Close ? delimiter_close_text(t.delimiter)
                                        : t.text;
    // `at` may be null, so this test has to come before the location is read below.
    if (at == nullptr || t.span.kind() != Span::Kind::Input) {
      out += "@none";
      continue;
    }
    out += "@" + std::to_string(at->line) + ":" + std::to_string(at->column) + "[" +
           std::to_string(at->begin) + "," + std::to_string(at->end) + ")#" +
           std::to_string(t.span.index());
  }
  return out;
}

// An opening delimiter's span covers its whole group, here bytes 6 to 20, while the closing one
// covers only itself. The tokens made from one doc comment share a single span, which is why all
// six carry index 6.
TEST(Lexer, Spans) {
  // Columns count characters: `é` is two bytes but one column.
  EXPECT_EQ(render_spans(lex_ok("é<'a>(\n  /// d\n  x)")),
            "é@1:1[0,2)#0 <@1:2[2,3)#1 '@1:3[3,4)#2 a@1:4[4,5)#3 >@1:5[5,6)#4 (@1:6[6,20)#5 "
            "#@2:3[10,15)#6 [@2:3[10,15)#6 doc@2:3[10,15)#6 =@2:3[10,15)#6 r\" d\"@2:3[10,15)#6 "
            "]@2:3[10,15)#6 x@3:3[18,19)#7 )@3:4[19,20)#8");
  // Byte offsets count what columns leave out. The byte order mark takes bytes 0 to 2, so `r#a`
  // begins at byte 3 but in column 1, and the CR counts as a byte although the line break is read
  // as LF.
  EXPECT_EQ(render_spans(lex_ok("\xEF\xBB\xBFr#a\r\n\t'r#b")),
            "a@1:1[3,6)#0 '@2:2[9,10)#1 b@2:3[10,13)#2");
  EXPECT_EQ(render_spans(lex_ok("/* a\n */ \"x\ny\" 1")), "\"x\ny\"@2:5[9,14)#0 1@3:4[15,16)#1");
}

// The position is part of what is tested. An unterminated literal is reported where it starts, a
// bad escape at its backslash, and a wrong digit at the digit itself: in `0b102` the `2` is column
// 5. A mismatched delimiter is reported at the closing one, an unclosed one at the opening one.
TEST(Lexer, Errors) {
  expect_all({
      // unterminated
      {"x \"a\\\"", "1:3: unterminated double quote string"},
      {"'", "1:1: unterminated character literal"},
      {"'\\n", "1:1: unterminated character literal"},
      {"b'a", "1:1: unterminated byte constant"},
      {"b\"x", "1:1: unterminated double quote byte string"},
      {"c\"x", "1:1: unterminated C string"},
      {"r#\"x\"", "1:1: unterminated raw string"},
      {"cr##\"x\"#", "1:1: unterminated raw string"},
      {"/* /* */", "1:1: unterminated block comment"},
      {"a\n  /** x", "2:3: unterminated block doc-comment"},
      // unknown characters; columns count characters
      {"a `b`", "1:3: unknown start of token: `"},
      {"\\", "1:1: unknown start of token: \\"},
      {"a\u00A0b", "1:2: unknown start of token: \\u{a0}"},
      {"\x01", "1:1: unknown start of token: \\u{1}"},
      {"\n\té `", "2:4: unknown start of token: `"},
      // delimiters
      {")", "1:1: unexpected closing delimiter: `)`"},
      {"(]", "1:2: mismatched closing delimiter: `]`"},
      {"a {\n (\n}", "3:1: mismatched closing delimiter: `}`"},
      {"{ ( [ ] )", "1:1: unclosed delimiter: `{`"},
      // raw identifiers and lifetimes
      {"r#crate", "1:1: `crate` cannot be a raw identifier"},
      {"x r#_", "1:3: `_` cannot be a raw identifier"},
      {"r#self", "1:1: `self` cannot be a raw identifier"},
      {"r#super", "1:1: `super` cannot be a raw identifier"},
      {"r#Self", "1:1: `Self` cannot be a raw identifier"},
      {"'r#_", "1:1: `_` cannot be a raw lifetime"},
      {"'1a", "1:1: lifetimes cannot start with a number"},
      // reserved prefixes (edition 2021)
      {"foo\"bar\"", "1:1: prefix `foo` is unknown"},
      {"a#b", "1:1: prefix `a` is unknown"},
      {"'a#", "1:1: prefix `'a` is unknown"},
      // UTF-8
      {"a\xff", "1:2: stream did not contain valid UTF-8 (byte 0xff)"},
      {"é\xc3", "1:2: stream did not contain valid UTF-8 (byte 0xc3)"},
      {"\xed\xa0\x80", "1:1: stream did not contain valid UTF-8 (byte 0xed)"},  // a surrogate
      {"\xc0\xaf", "1:1: stream did not contain valid UTF-8 (byte 0xc0)"},      // overlong
      // character and string bodies
      {"''", "1:1: empty character literal"},
      {"'ab'", "1:1: character literal may only contain one codepoint"},
      {"b'ab'", "1:1: byte literal may only contain one byte"},
      {"'\t'", "1:2: character constant must be escaped: `\\t`"},
      {"'\\q'", "1:2: unknown character escape: `q`"},
      {"\"\\x80\"", "1:2: out of range hex escape"},
      {"\"\\x4\"", "1:2: numeric character escape is too short"},
      {"\"\\xg0\"", "1:4: invalid character in numeric character escape: `g`"},
      {"\"\\u{D800}\"", "1:2: invalid unicode character escape"},
      {"\"\\u{110000}\"", "1:2: invalid unicode character escape"},
      {"\"\\u{1234567}\"", "1:2: overlong unicode escape"},
      {"\"\\u{}\"", "1:2: empty unicode escape"},
      {"\"\\u12\"", "1:2: incorrect unicode escape sequence"},
      {"b\"\\u{41}\"", "1:3: unicode escape in byte string"},
      {"b\"é\"", "1:3: non-ASCII character in byte string literal"},
      {"br\"é\"", "1:4: non-ASCII character in raw byte string literal"},
      {"c\"a\\0\"", "1:4: null characters in C string literals are not supported"},
      {"\"a\rb\"", "1:3: bare CR not allowed in string, use \\r instead"},
      {"/// a\rb", "1:6: bare CR not allowed in doc-comment"},
      {"r##x", "1:4: found invalid character; only `#` is allowed in raw string delimitation: x"},
      {"r" + std::string(256, '#') + "\"\"" + std::string(256, '#'),
       "1:1: too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols, but "
       "found 256"},
      // numbers
      {"0x", "1:1: no valid digits found for number"},
      {"0b_u8", "1:1: no valid digits found for number"},
      {"1e", "1:1: expected at least one digit in exponent"},
      {"2.0em", "1:1: expected at least one digit in exponent"},
      {"0b102", "1:5: invalid digit for a base 2 literal"},
      {"0o78", "1:4: invalid digit for a base 8 literal"},
      {"0x1.0", "1:1: hexadecimal float literal is not supported"},
      {"0b1e5", "1:1: binary float literal is not supported"},
  });
}

// Nesting and size cost memory, never stack depth or quadratic time.
TEST(Lexer, DeepNestingAndLargeInput) {
  const size_t depth = 100000;
  Lexed nested = lex_ok(std::string(depth, '(') + std::string(depth, ')'));
  ASSERT_EQ(nested.tokens.size(), 2 * depth);
  // With n pairs, token i is closed by token 2n - 1 - i. The outermost pair is 0 and 199999, the
  // innermost 99999 and 100000.
  EXPECT_EQ(nested.tokens[0].partner.index, 2 * depth - 1);
  EXPECT_EQ(nested.tokens[depth - 1].partner.index, depth);
  EXPECT_EQ(nested.map.find(nested.tokens[0].span)->end, 2 * depth);

  // When several delimiters are left open, the last one opened is reported, hence column 100000
  // and not 1.
  EXPECT_EQ(lexed(std::string(depth, '[')), "1:100000: unclosed delimiter: `[`");

  std::string comment;
  for (size_t i = 0; i < depth; ++i) comment += "/*";
  for (size_t i = 0; i < depth; ++i) comment += "*/";
  EXPECT_EQ(lexed(comment + "a"), "a");

  std::string text = "\"" + std::string(10'000'000, 'x') + "\\n\"";
  Lexed big = lex_ok(text);
  ASSERT_EQ(big.tokens.size(), 1u);
  // Equal sizes show that the quotes and the `\n` escape are kept as written in the token's text.
  EXPECT_EQ(big.tokens[0].text.size(), text.size());

  std::string line;  // many tokens on one line: columns must not be recounted per token
  for (size_t i = 0; i < 200000; ++i) line += "a ";
  Lexed wide = lex_ok(line);
  ASSERT_EQ(wide.tokens.size(), 200000u);
  // Each `a ` takes two columns, so the last of the 200000 identifiers is in column 2 * 199999 + 1
  // = 399999.
  EXPECT_EQ(wide.map.find(wide.tokens.tokens.back().span)->column, 399999u);
}

// Lexing the rendering of a stream gives the same stream back.
void expect_round_trip(std::string_view source, const std::string& name) {
  SCOPED_TRACE(name);
  Lexed first = lex_ok(source);
  std::string text = to_source_text(first.tokens);
  Lexed second = lex_ok(text);
  // Tokens are compared, not text, since the printed source need not match the original: comments
  // and layout are gone from the stream.
  EXPECT_TRUE(same_tokens(first.tokens, second.tokens, false)) << text;
}

TEST(Lexer, RoundTripsThroughSourceText) {
  // Packs together forms that change meaning if spacing, a prefix or a suffix is lost in printing,
  // such as `1..=2`, `x.0.1`, `'r#k` and a doc comment with a quote before a `#`.
  expect_round_trip(
      "/// A \"doc\"#\n#[repr(C)] pub struct S<'a, T: ?Sized + 'a, const N: usize = { 1 + 2 }>\n"
      "where T: for<'b> Fn(&'b str) -> &'b u8, { /** x */ a: [u8; 0x1F_usize], b: &'a mut T,\n"
      "c: r#type, d: m!(1..=2, 1.5e3f32, x.0.1, 'c', b'\\n', \"s\\\"\", r#\"r\"#, c\"z\", 'r#k),\n"
      "e: ::std::marker::PhantomData<*const ()>, }",
      "sample");
}

TEST(Lexer, RoundTripsTheCorpus) {
  const std::vector<std::filesystem::path> files = testing::corpus_files();
  // Without this an empty list would run the loop zero times and the test would pass having
  // checked nothing.
  ASSERT_FALSE(files.empty()) << "no corpus at " << testing::corpus_dir();
  for (const auto& path : files) expect_round_trip(testing::read_file(path), path.filename().string());
}

}  // namespace
}  // namespace varn

namespace varn {
namespace {

// A raw string may have at most 255 `#`s; a doc comment that would need more
// becomes a plain string literal with the same value.
TEST(Lexer, DocCommentBeyondTheRawStringBoundIsAnEscapedLiteral) {
  // The quote is followed by 300 `#`s, so a raw string would need 301.
  std::string text = " x\"" + std::string(300, '#') + " \\ y";
  auto lexed = lex("///" + text + "\nstruct S;");
  ASSERT_TRUE(std::holds_alternative<Lexed>(lexed));
  const TokenStream& tokens = std::get<Lexed>(lexed).tokens;
  ASSERT_GE(tokens.size(), 6u);
  // The attribute is `#`, `[`, `doc`, `=`, the literal and `]`, which puts the literal at index 4.
  const std::string& literal = tokens[4].text;
  // The quote and the backslash are escaped; the `#`s need no escape in a plain string.
  EXPECT_EQ(literal, "\" x\\\"" + std::string(300, '#') + " \\\\ y\"");
  auto again = lex(literal);
  ASSERT_TRUE(std::holds_alternative<Lexed>(again));
  EXPECT_EQ(std::get<Lexed>(again).tokens.size(), 1u);
}

}  // namespace
}  // namespace varn
