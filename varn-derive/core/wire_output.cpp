// The output form that costs the bridge least to rebuild. Building a token
// alone costs the compiler's bridge several times what parsing it as text
// does, so every maximal run of call-site tokens (whole groups included)
// goes as source text, parsed in one call. What the output copies from the
// input unchanged goes as a reference to the input token or group, which the
// bridge still holds. Only the rest goes token by token, and so do runs too
// short to be worth a parse: each parse costs the compiler a fixed amount
// (a new source file, a call across its bridge, a stream to join).

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "wire.h"
#include "wire_records.h"

namespace varn {

using namespace wire;

namespace {

bool is_group_delimiter(const Token& t) {
  return t.kind == TokenKind::Open || t.kind == TokenKind::Close;
}

// Whether token `t` is input record `n` exactly as the input had it.
bool is_input_record(const Token& t, const InputRecords& input) {
  if (t.span.kind() != Span::Kind::Input) return false;
  const uint32_t n = t.span.index();
  if (n >= input.offsets.size()) return false;
  const uint8_t* record = input.data + input.offsets[n];
  if (record[0] != tag_of(t)) return false;
  switch (t.kind) {
    case TokenKind::Ident:
    case TokenKind::Literal: {
      const uint32_t len = static_cast<uint32_t>(record[1]) | static_cast<uint32_t>(record[2]) << 8 |
                           static_cast<uint32_t>(record[3]) << 16 | static_cast<uint32_t>(record[4]) << 24;
      return len == t.text.size() && std::memcmp(record + 5, t.text.data(), len) == 0;
    }
    case TokenKind::Punct:
      return !t.text.empty() && record[1] == static_cast<uint8_t>(t.text[0]);
    case TokenKind::Open:
      return record[1] == static_cast<uint8_t>(t.delimiter);
    case TokenKind::Close:
      return true;
  }
  return false;
}

// Whether token i, on its own, parses back from source text as itself with
// the call-site span. `text_safe` already holds the answers for the tokens
// after i: a joint punct is only written joint when the next token is one
// that keeps it joint.
bool parses_back(const TokenStream& s, size_t i, const std::vector<uint8_t>& text_safe) {
  const Token& t = s.tokens[i];
  if (t.span != Span::call_site()) return false;
  switch (t.kind) {
    case TokenKind::Ident:
      // `$crate` exists only as a token; raw identifiers are left to records
      // so that no edition's lexer can read them differently.
      return !t.text.empty() && t.text[0] != '$' && !t.raw;
    case TokenKind::Literal:
      // A negative literal would come back as two tokens.
      return !t.text.empty() && t.text[0] != '-';
    case TokenKind::Open:
    case TokenKind::Close:
      return t.delimiter != Delimiter::None;
    case TokenKind::Punct: {
      if (t.text.size() != 1) return false;
      const char c = t.text[0];
      const bool has_next = i + 1 < s.size() && text_safe[i + 1];
      const Token* next = has_next ? &s.tokens[i + 1] : nullptr;
      if (c == '\'') {
        // A lifetime: the quote joint to a plain identifier.
        return t.spacing == Spacing::Joint && next != nullptr && next->kind == TokenKind::Ident;
      }
      if (t.spacing == Spacing::Alone) return true;
      if (next == nullptr || next->kind != TokenKind::Punct || next->text.empty()) return false;
      const char after = next->text[0];
      // `//` and `/*` would start a comment; a quote after a joint punct
      // starts a lifetime, which does not keep the punct joint.
      return after != '\'' && !(c == '/' && (after == '/' || after == '*'));
    }
  }
  return false;
}

// Writes into memory sized beforehand for the largest output the tokens
// can give (see encode_output), so no write checks or grows.
class Writer {
 public:
  explicit Writer(char* at) : at_(at) {}
  char* at() const { return at_; }

  void byte(char c) { *at_++ = c; }
  void u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) *at_++ = static_cast<char>((v >> (8 * k)) & 0xff);
  }
  void bytes(const char* data, size_t len) {
    std::memcpy(at_, data, len);
    at_ += len;
  }

  // A record with its span word.
  void full_record(const Token& t) {
    byte(static_cast<char>(tag_of(t)));
    u32(t.span.bits());
    switch (t.kind) {
      case TokenKind::Ident:
      case TokenKind::Literal:
        u32(static_cast<uint32_t>(t.text.size()));
        bytes(t.text.data(), t.text.size());
        return;
      case TokenKind::Punct:
        byte(t.text.empty() ? '?' : t.text[0]);
        return;
      case TokenKind::Open:
        byte(static_cast<char>(t.delimiter));
        return;
      case TokenKind::Close:
        return;
    }
  }

  void input_tree(uint32_t record) {
    byte(static_cast<char>(kInputTree));
    u32(record);
  }

  // A text record of tokens [begin, end): one space between two tokens but
  // after a joint punct.
  void text(const Token* begin, const Token* end) {
    byte(static_cast<char>(kText));
    char* const length = at_;
    at_ += 4;
    char* const start = at_;
    bool glue = true;
    for (const Token* t = begin; t != end; ++t) {
      if (!glue) byte(' ');
      glue = false;
      switch (t->kind) {
        case TokenKind::Ident:
        case TokenKind::Literal:
          bytes(t->text.data(), t->text.size());
          break;
        case TokenKind::Punct:
          byte(t->text[0]);
          glue = t->spacing == Spacing::Joint;
          break;
        case TokenKind::Open:
          byte(*delimiter_open_text(t->delimiter));
          break;
        case TokenKind::Close:
          byte(*delimiter_close_text(t->delimiter));
          break;
      }
    }
    const auto len = static_cast<size_t>(at_ - start);
    if (len > std::numeric_limits<uint32_t>::max()) throw std::length_error("text run too long for the wire");
    Writer(length).u32(static_cast<uint32_t>(len));
  }

 private:
  char* at_;
};

// The most bytes token t can take in the output: a full record (9 bytes and
// its text), or in a text record its text and a space (its share of the
// record's 5 bytes included).
size_t max_output_size(const Token& t) { return 9 + t.text.size(); }

// Counts over [begin, end) of a per-token flag, in constant time.
class PrefixCount {
 public:
  explicit PrefixCount(const std::vector<uint8_t>& flags) : sums_(flags.size() + 1, 0) {
    for (size_t i = 0; i < flags.size(); ++i) sums_[i + 1] = sums_[i] + flags[i];
  }
  bool all(size_t begin, size_t end) const { return sums_[end] - sums_[begin] == end - begin; }

 private:
  std::vector<size_t> sums_;
};

// Runs of fewer tokens go as records.
constexpr size_t kMinTextRun = 8;

}  // namespace

std::string encode_output(const TokenStream& s, const InputRecords& input) {
  const size_t n = s.size();
  std::vector<uint8_t> text_safe(n, 0);
  for (size_t i = n; i-- > 0;) text_safe[i] = parses_back(s, i, text_safe);
  // same[i]: token i is an unchanged input token; continues[i]: and so is
  // token i - 1, the input token right before it.
  std::vector<uint8_t> same(n, 0), continues(n, 0);
  for (size_t i = 0; i < n; ++i) {
    same[i] = is_input_record(s.tokens[i], input);
    continues[i] = same[i] && i > 0 && same[i - 1] &&
                   s.tokens[i].span.index() == s.tokens[i - 1].span.index() + 1;
  }
  const PrefixCount all_text_safe(text_safe);
  const PrefixCount all_continue(continues);

  size_t bound = 1;
  for (const Token& t : s.tokens) {
    if (t.text.size() > std::numeric_limits<uint32_t>::max())
      throw std::length_error("token text too long for the wire");
    bound += max_output_size(t);
  }
  std::string out(bound, '\0');
  Writer w(out.data() + 1);
  // The run of text-safe tokens (whole groups included) not yet written:
  // tokens [run_begin, i).
  size_t run_begin = 0;
  auto flush_run = [&](size_t run_end) {
    if (run_end - run_begin >= kMinTextRun) {
      w.text(&s.tokens[run_begin], &s.tokens[run_begin] + (run_end - run_begin));
    } else {
      for (size_t k = run_begin; k < run_end; ++k) w.full_record(s.tokens[k]);
    }
  };
  size_t i = 0;
  while (i < n) {
    const Token& t = s.tokens[i];
    // A group goes whole (to text or as one reference) or record by record.
    const size_t close = t.kind == TokenKind::Open ? t.partner : 0;
    const bool group = close > i && close < n && s.tokens[close].kind == TokenKind::Close;
    const bool to_text = group ? all_text_safe.all(i, close + 1) : !is_group_delimiter(t) && text_safe[i];
    const size_t next = group && (to_text || (same[i] && all_continue.all(i + 1, close + 1))) ? close + 1 : i + 1;
    if (to_text) {
      i = next;
      continue;
    }
    flush_run(i);
    if (same[i] && t.kind != TokenKind::Close && (t.kind != TokenKind::Open || next != i + 1)) {
      w.input_tree(t.span.index());
    } else {
      w.full_record(t);
    }
    i = next;
    run_begin = i;
  }
  flush_run(n);
  out.resize(static_cast<size_t>(w.at() - out.data()));
  return out;
}

}  // namespace varn
