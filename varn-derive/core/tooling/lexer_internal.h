// The lexer's machinery, shared by the lexer_*.cpp files: the kinds of
// quoted literal and the checks on their bodies, and the one-pass Lexer
// whose parts are spread over lexer.cpp (tokens, words, punctuation and
// groups), lexer_literal.cpp and lexer_comment.cpp. Only the lexer includes
// this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tooling/lexer.h"
#include "tooling/lexer_text.h"

namespace varn::lexing {

// The compiler's bound on the `#`s around a raw string.
constexpr size_t kMaxRawStringHashes = 255;

// ---------------------------------------------------------------------------
// Literal bodies: the checks the compiler makes before a macro sees a literal
// (lexer_literal_body.cpp)

enum class LiteralKind : uint8_t { Char, Byte, Str, ByteStr, CStr, RawStr, RawByteStr, RawCStr };

inline bool is_single_quoted(LiteralKind k) {
  return k == LiteralKind::Char || k == LiteralKind::Byte;
}
inline bool is_raw(LiteralKind k) {
  return k == LiteralKind::RawStr || k == LiteralKind::RawByteStr || k == LiteralKind::RawCStr;
}

const char* unterminated_message(LiteralKind k);

// A problem in a literal's body; `offset` is relative to the body, or
// kWholeLiteral for a problem of the literal as a whole.
struct BodyError {
  static constexpr size_t kWholeLiteral = static_cast<size_t>(-1);
  size_t offset;
  std::string message;
};
using BodyCheck = std::optional<BodyError>;

// The body between the quotes of a character, byte, string, byte string or
// C string literal.
BodyCheck check_quoted_body(std::string_view body, LiteralKind kind);

// The body of a raw literal: no escapes, but still no bare CR, and the
// byte and C flavours restrict which characters may appear.
BodyCheck check_raw_body(std::string_view body, LiteralKind kind);

// ---------------------------------------------------------------------------
// The lexer

class Lexer {
 public:
  Lexer(std::string_view source, size_t start)
      : src_(source), cur_(source, start), locator_(source, start) {}

  std::variant<Lexed, LexError> run();

 private:
  // --- Tokens, spans and errors (lexer.cpp) ---
  uint32_t add_location(size_t begin, size_t end);
  void push(Token token, size_t begin, size_t end);
  uint32_t next_index() const { return static_cast<uint32_t>(out_.tokens.tokens.size()); }
  bool fail(size_t offset, std::string message);
  bool lex_token();

  // --- Identifiers and lifetimes (lexer.cpp) ---
  bool lex_word(size_t start);
  bool lex_identifier(size_t start);
  bool lex_raw_identifier(size_t start);
  bool lex_lifetime_or_char(size_t start);
  void push_lifetime(size_t start, size_t name_start, std::string_view name, bool raw);

  // --- Punctuation and groups (lexer.cpp) ---
  bool lex_punct(size_t start);
  bool open_group(size_t start, Delimiter delimiter);
  bool close_group(size_t start, Delimiter delimiter);

  // --- Literals (lexer_literal.cpp) ---
  bool lex_number(size_t start);
  bool lex_quoted(size_t start, size_t prefix, LiteralKind kind);
  bool scan_single_quoted();
  bool scan_double_quoted();
  bool lex_raw_string(size_t start, size_t prefix, LiteralKind kind);
  bool finish_literal(size_t start, size_t body_begin, size_t body_end, LiteralKind kind);

  // --- Comments (lexer_comment.cpp) ---
  bool lex_line_comment(size_t start);
  bool lex_block_comment(size_t start);
  void push_doc_comment(size_t begin, size_t end, std::string_view text, bool inner);

  std::string_view src_;
  Cursor cur_;
  Locator locator_;
  Lexed out_;
  std::vector<uint32_t> open_groups_;  // indices of the Open tokens not yet closed
  std::optional<LexError> error_;
};

}  // namespace varn::lexing
