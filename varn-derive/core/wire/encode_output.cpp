// The output form that costs the bridge least to rebuild. Building a token
// alone costs the compiler's bridge several times what parsing it as text
// does, so every maximal run of call-site tokens (whole groups included)
// goes as source text, parsed in one call (unless the bridge asks for no
// text: wire.h's TextRuns). What the output copies from the
// input unchanged goes as a reference to the input token or group, which the
// bridge still holds. Only the rest goes token by token, and so do runs too
// short to be worth a parse: each parse costs the compiler a fixed amount
// (a new source file, a call across its bridge, a stream to join).

#include <cstdlib>
#include <cstring>
#include <limits>

#include "wire/wire.h"
#include "wire/wire_records.h"
#include "wire/wire_writer.h"

namespace varn {

using namespace wire;

namespace {

// The helpers of the per-token loops are inlined at any level: the core is
// built at -Og, which would leave them as calls.
[[gnu::always_inline]] inline bool is_group_delimiter(const Token& t) {
  return t.kind == TokenKind::Open || t.kind == TokenKind::Close;
}

// Whether token `t` is input record `n` exactly as the input had it. An
// input identifier, raw ones included, then goes back as the compiler's own
// token: building a raw one anew fails for names that cannot be raw, which
// the compiler has already reported and handed over all the same.
[[gnu::always_inline]] inline bool is_input_record(const Token& t, const InputRecords& input) {
  if (t.span.kind() != Span::Kind::Input) return false;
  const uint32_t n = t.span.index();
  // The offsets end with where the last record ends.
  if (size_t{n} + 1 >= input.offsets.size()) return false;
  const uint8_t* record = input.data + input.offsets[n];
  if (t.kind == TokenKind::Ident) {
    if (record[0] != kIdent && record[0] != kRawIdent) return false;
    // A name runs to the next record.
    const InputName name = input_name(record[0], record + 1, input.offsets[n + 1] - input.offsets[n] - 1);
    return name.raw == t.raw && name.size == t.text.size() && std::memcmp(name.data, t.text.data(), name.size) == 0;
  }
  if (record[0] != tag_of(t)) return false;
  switch (t.kind) {
    case TokenKind::Literal: {
      const uint32_t len = read_u32le(record + 1);
      return len == t.text.size() && std::memcmp(record + 5, t.text.data(), len) == 0;
    }
    case TokenKind::Punct:
      return !t.text.empty() && record[1] == static_cast<uint8_t>(t.text[0]);
    case TokenKind::Open:
      return record[1] == static_cast<uint8_t>(t.delimiter);
    case TokenKind::Ident:
    case TokenKind::Close:
      return true;
    case TokenKind::End:
      return false;
  }
  return false;
}

// Whether call-site token `t`, on its own, parses back from source text as
// itself with the call-site span. `next` is the token after it when that one
// parses back too, else null: a joint punct is only written joint when the
// next token is one that keeps it joint.
[[gnu::always_inline]] inline bool parses_back(const Token& t, const Token* next) {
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
    case TokenKind::End:
      return false;
  }
  return false;
}

// What the encoder needs to know of each token, found in one pass from the
// end. The counts run to the end of the stream, so that a range holds none
// of a kind when the counts at its two ends are equal.
struct TokenFacts {
  uint32_t unsafe_from;   // tokens that do not parse back as text
  uint32_t breaks_after;  // tokens after this one that do not continue the input token before them
  bool text_safe;
  bool same;  // an unchanged input token
};

}  // namespace

VarnBuffer encode_output(const TokenStream& s, const InputRecords& input, TextRuns text) {
  const size_t n = s.size();
  // Every entry is written before it is read: left uninitialised, as the
  // stream may be long.
  struct Facts {
    TokenFacts* entries;
    ~Facts() { delete[] entries; }
  } owned{new TokenFacts[n + 1]};
  TokenFacts* const facts = owned.entries;
  // The entry past the end stands for no token: neither text nor input.
  facts[n] = TokenFacts{0, 0, false, false};
  const Token* const tokens = s.tokens.data();
  size_t text_bytes = 0;
  for (size_t i = n; i-- > 0;) {
    const Token& t = tokens[i];
    TokenFacts& f = facts[i];
    const TokenFacts& after = facts[i + 1];
    text_bytes += t.text.size();
    // Tested first: most output tokens are a template's, at the call site,
    // and can be neither unchanged input tokens nor part of a run of them.
    // (Whether the last token continues into the next one is never asked.)
    if (t.span == Span::call_site()) {
      f.text_safe = parses_back(t, after.text_safe ? &tokens[i + 1] : nullptr);
      f.same = false;
      f.unsafe_from = after.unsafe_from + !f.text_safe;
      f.breaks_after = after.breaks_after + 1;
      continue;
    }
    f.text_safe = false;
    f.same = is_input_record(t, input);
    f.unsafe_from = after.unsafe_from + 1;
    // Token i + 1 continues token i when both are unchanged input tokens,
    // one right after the other in the input.
    const bool next_continues = after.same && f.same && tokens[i + 1].span.index() == t.span.index() + 1;
    f.breaks_after = after.breaks_after + !next_continues;
  }
  const size_t max_text = max_output_text(s, text_bytes);
  // Whether every token of [begin, end) parses back as text; whether every
  // token after `first` up to `last` continues the input token before it.
  auto all_text_safe = [&](size_t begin, size_t end) { return facts[begin].unsafe_from == facts[end].unsafe_from; };
  auto continues_through = [&](size_t first, size_t last) {
    return facts[first].breaks_after == facts[last].breaks_after;
  };

  Writer w(n, max_text);
  // The run of text-safe tokens (whole groups included) not yet written:
  // tokens [run_begin, i).
  size_t run_begin = 0;
  // Without text every run is written record by record: its groups are
  // whole, so their records balance.
  const size_t min_text_run = text == TextRuns::Allowed ? kMinTextRun : std::numeric_limits<size_t>::max();
  auto flush_run = [&](size_t run_end) {
    if (run_end - run_begin >= min_text_run) {
      w.text(&s.tokens[run_begin], &s.tokens[run_begin] + (run_end - run_begin));
    } else {
      for (size_t k = run_begin; k < run_end; ++k) w.full_record(s.tokens[k]);
    }
  };
  size_t i = 0;
  while (i < n) {
    const Token& t = s.tokens[i];
    // The common case first: a token that joins the run on its own.
    if (facts[i].text_safe && !is_group_delimiter(t)) {
      ++i;
      continue;
    }
    // A group goes whole (to text or as one reference) or record by record;
    // any other token left here goes as a record.
    const size_t close = t.kind == TokenKind::Open ? t.partner.index : 0;
    const bool group = close > i && close < n && s.tokens[close].kind == TokenKind::Close;
    const bool same = facts[i].same;
    const bool to_text = group && all_text_safe(i, close + 1);
    const size_t next = group && (to_text || (same && continues_through(i, close))) ? close + 1 : i + 1;
    if (to_text) {
      i = next;
      continue;
    }
    flush_run(i);
    if (same && t.kind != TokenKind::Close && (t.kind != TokenKind::Open || next != i + 1)) {
      w.input_tree(t.span.index());
    } else {
      w.full_record(t);
    }
    i = next;
    run_begin = i;
  }
  flush_run(n);
  return w.finish();
}

VarnBuffer encode_output_panic(const char* first, const char* second) noexcept {
  const size_t first_len = std::strlen(first), second_len = std::strlen(second);
  const size_t len = first_len + second_len;
  if (len > std::numeric_limits<uint32_t>::max()) return encode_output_panic("internal error: panic message too long");
  auto* data = static_cast<uint8_t*>(std::malloc(5 + len));
  if (data == nullptr) return VarnBuffer{nullptr, 0};
  data[0] = 1;
  write_u32le(data + 1, static_cast<uint32_t>(len));
  std::memcpy(data + 5, first, first_len);
  std::memcpy(data + 5 + first_len, second, second_len);
  return VarnBuffer{data, 5 + len};
}

}  // namespace varn
