// Tokens as the compiler hands them to a derive, kept in one flat stream.
//
// A stream is a vector of tokens in which every delimited group appears as an
// `Open` token, its contents, and a `Close` token; the two delimiter tokens
// know each other's index, so a cursor can skip a whole group in one step.
// A lifetime is, as in the compiler, an apostrophe punctuation joined to the
// identifier that follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varn {

// An opaque span handle. It never names a source position itself: an input
// span is an index into a table kept by whoever produced the tokens (the
// lexer's source map, or the bridge's list of compiler spans).
class Span {
 public:
  enum class Kind : uint8_t { Input = 0, CallSite = 1, CallSiteAt = 2 };

  constexpr Span() : bits_(kCallSiteTag) {}
  static constexpr Span call_site() { return Span(kCallSiteTag); }
  static constexpr Span input(uint32_t index) { return Span(index & kIndexMask); }
  // Resolves names at the call site but reports at `where`'s location; a
  // span that is not an input span gives the plain call-site span.
  static constexpr Span call_site_at(Span where) {
    return where.kind() == Kind::Input ? Span(kAtTag | where.index()) : call_site();
  }

  constexpr Kind kind() const { return static_cast<Kind>(bits_ >> 30); }
  // The input index; meaningful for `Input` and `CallSiteAt`.
  constexpr uint32_t index() const { return bits_ & kIndexMask; }
  constexpr uint32_t bits() const { return bits_; }
  static constexpr Span from_bits(uint32_t bits) { return Span(bits); }

  friend constexpr bool operator==(Span a, Span b) { return a.bits_ == b.bits_; }
  friend constexpr bool operator!=(Span a, Span b) { return a.bits_ != b.bits_; }

 private:
  static constexpr uint32_t kIndexMask = (1u << 30) - 1;
  static constexpr uint32_t kCallSiteTag = 1u << 30;
  static constexpr uint32_t kAtTag = 2u << 30;
  explicit constexpr Span(uint32_t bits) : bits_(bits) {}
  uint32_t bits_;
};

// A position in a token stream. Offsets and distances are plain numbers; a
// position is neither a node's id nor a count.
struct TokenIndex {
  uint32_t index = 0;

  constexpr TokenIndex() = default;
  explicit constexpr TokenIndex(uint32_t i) : index(i) {}

  friend constexpr TokenIndex operator+(TokenIndex t, uint32_t n) { return TokenIndex(t.index + n); }
  friend constexpr TokenIndex operator-(TokenIndex t, uint32_t n) { return TokenIndex(t.index - n); }
  friend constexpr uint32_t operator-(TokenIndex a, TokenIndex b) { return a.index - b.index; }
  TokenIndex& operator++() {
    ++index;
    return *this;
  }
  friend constexpr bool operator==(TokenIndex a, TokenIndex b) { return a.index == b.index; }
  friend constexpr bool operator!=(TokenIndex a, TokenIndex b) { return a.index != b.index; }
  friend constexpr bool operator<(TokenIndex a, TokenIndex b) { return a.index < b.index; }
  friend constexpr bool operator<=(TokenIndex a, TokenIndex b) { return a.index <= b.index; }
  friend constexpr bool operator>(TokenIndex a, TokenIndex b) { return a.index > b.index; }
  friend constexpr bool operator>=(TokenIndex a, TokenIndex b) { return a.index >= b.index; }
};
static_assert(sizeof(TokenIndex) == 4, "a token index stays one word");

// `End` is never in a stream: it is what a look-ahead gives past the end of
// its range, so that it matches no test of a real token.
enum class TokenKind : uint8_t { Ident, Punct, Literal, Open, Close, End };
enum class Delimiter : uint8_t { Paren, Bracket, Brace, None };
enum class Spacing : uint8_t { Alone, Joint };

struct Token {
  TokenKind kind = TokenKind::Ident;
  Delimiter delimiter = Delimiter::None;  // Open and Close only
  Spacing spacing = Spacing::Alone;       // Punct only
  bool raw = false;                       // Ident written `r#name`
  // Open: where its Close is; Close: where its Open is. Only valid inside
  // the stream that holds both.
  TokenIndex partner;
  Span span;
  // Ident: the name without `r#`; Punct: one character; Literal: the source
  // text (`b"x"`, `1u8`, `r#"…"#`); Open and Close: empty.
  std::string text;

  bool is_punct(char c) const {
    return kind == TokenKind::Punct && text.size() == 1 && text[0] == c;
  }
  bool is_ident(std::string_view name) const {
    return kind == TokenKind::Ident && !raw && text == name;
  }
  bool is_open(Delimiter d) const { return kind == TokenKind::Open && delimiter == d; }
  bool is_close() const { return kind == TokenKind::Close; }
};


// An ordered token sequence with groups flattened into Open/Close pairs.
struct TokenStream {
  std::vector<Token> tokens;

  bool empty() const { return tokens.empty(); }
  size_t size() const { return tokens.size(); }
  const Token& operator[](size_t i) const { return tokens[i]; }
  const Token& operator[](TokenIndex i) const { return tokens[i.index]; }
};

// Token constructors, all at the given span (the call site by default).
Token make_ident(std::string_view name, Span span = Span::call_site(), bool raw = false);
Token make_punct(char c, Spacing spacing, Span span = Span::call_site());
Token make_literal(std::string_view text, Span span = Span::call_site());
Token make_open(Delimiter d, Span span = Span::call_site());
Token make_close(Delimiter d, Span span = Span::call_site());

const char* delimiter_open_text(Delimiter d);
const char* delimiter_close_text(Delimiter d);

}  // namespace varn
