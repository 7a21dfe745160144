// Entry points of the bench-only bridge crate, beside the core's own
// varn_derive_expand.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include <variant>

#include "c_api.h"
#include "derive.h"
#include "wire.h"

// The input wire form decoded and encoded back as output, every token at its
// own input span: the core's two wire steps with no derive between them.
extern "C" VarnBuffer varn_bench_echo(const uint8_t* input, size_t len) {
  VarnBuffer out{nullptr, 0};
  try {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    std::string bytes = tokens ? varn::encode_output_tokens(*tokens)
                               : varn::encode_output_panic("malformed input for the echo");
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return out;
    std::memcpy(data, bytes.data(), bytes.size());
    out.data = data;
    out.len = bytes.size();
  } catch (...) {
  }
  return out;
}

// The real expansion with every span replaced by the plain call site: the
// same tokens as varn_derive_expand gives, for telling what the compiler
// spends on the output's spans.
extern "C" VarnBuffer varn_bench_expand_call_site(const uint8_t* input, size_t len) {
  VarnBuffer out{nullptr, 0};
  try {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    std::string bytes;
    if (!tokens) {
      bytes = varn::encode_output_panic("malformed input");
    } else {
      auto result = varn::varnable_derive(std::move(*tokens));
      if (auto* panic = std::get_if<varn::Panic>(&result)) {
        bytes = varn::encode_output_panic(panic->message);
      } else {
        varn::TokenStream& stream = std::get<varn::TokenStream>(result);
        for (varn::Token& t : stream.tokens) t.span = varn::Span::call_site();
        bytes = varn::encode_output_tokens(stream);
      }
    }
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return out;
    std::memcpy(data, bytes.data(), bytes.size());
    out.data = data;
    out.len = bytes.size();
  } catch (...) {
  }
  return out;
}

namespace {

// A record kind the core's wire does not have: tag 7, a span word (always
// the call site), u32 length, Rust source text that tokenizes to the run of
// call-site tokens it stands for. The bridge parses it in one call.
constexpr uint8_t kTextRun = 7;
// Shorter runs go as records: parsing has a fixed cost.
constexpr size_t kMinRun = 8;

void put_u32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xff);
}

void put_record(std::string& out, const varn::Token& t) {
  switch (t.kind) {
    case varn::TokenKind::Ident: out += static_cast<char>(t.raw ? 1 : 0); break;
    case varn::TokenKind::Punct: out += static_cast<char>(t.spacing == varn::Spacing::Joint ? 3 : 2); break;
    case varn::TokenKind::Literal: out += static_cast<char>(4); break;
    case varn::TokenKind::Open: out += static_cast<char>(5); break;
    case varn::TokenKind::Close: out += static_cast<char>(6); break;
  }
  put_u32(out, t.span.bits());
  switch (t.kind) {
    case varn::TokenKind::Ident:
    case varn::TokenKind::Literal:
      put_u32(out, static_cast<uint32_t>(t.text.size()));
      out += t.text;
      break;
    case varn::TokenKind::Punct: out += t.text.empty() ? '?' : t.text[0]; break;
    case varn::TokenKind::Open: out += static_cast<char>(t.delimiter); break;
    case varn::TokenKind::Close: break;
  }
}

// Text keeps neither spans nor invisible groups.
bool fits_text(const varn::Token& t) {
  if (t.span != varn::Span::call_site()) return false;
  return !((t.kind == varn::TokenKind::Open || t.kind == varn::TokenKind::Close) &&
           t.delimiter == varn::Delimiter::None);
}

// Maximal runs of call-site tokens, whole groups only, go as text; a run
// never ends on joint punctuation (the text would lose the joint).
std::string encode_with_text_runs(const varn::TokenStream& stream) {
  const std::vector<varn::Token>& ts = stream.tokens;
  std::vector<uint32_t> misfits(ts.size() + 1, 0);
  for (size_t i = 0; i < ts.size(); ++i) misfits[i + 1] = misfits[i] + (fits_text(ts[i]) ? 0 : 1);
  std::string out(1, '\0');
  size_t i = 0;
  while (i < ts.size()) {
    size_t j = i;
    while (j < ts.size() && fits_text(ts[j]) && ts[j].kind != varn::TokenKind::Close) {
      if (ts[j].kind != varn::TokenKind::Open) {
        ++j;
        continue;
      }
      const size_t close = ts[j].partner;
      if (misfits[close + 1] != misfits[j]) break;
      j = close + 1;
    }
    while (j > i && ts[j - 1].kind == varn::TokenKind::Punct && ts[j - 1].spacing == varn::Spacing::Joint) --j;
    if (j - i < kMinRun) {
      put_record(out, ts[i]);
      ++i;
      continue;
    }
    std::string text = varn::to_source_text(ts.data() + i, ts.data() + j);
    out += static_cast<char>(kTextRun);
    put_u32(out, varn::Span::call_site().bits());
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
    i = j;
  }
  return out;
}

}  // namespace

// The real expansion, its call-site runs sent as text.
extern "C" VarnBuffer varn_bench_expand_text(const uint8_t* input, size_t len) {
  VarnBuffer out{nullptr, 0};
  try {
    std::optional<varn::TokenStream> tokens = varn::decode_input(input, len);
    std::string bytes;
    if (!tokens) {
      bytes = varn::encode_output_panic("malformed input");
    } else {
      auto result = varn::varnable_derive(std::move(*tokens));
      if (auto* panic = std::get_if<varn::Panic>(&result))
        bytes = varn::encode_output_panic(panic->message);
      else
        bytes = encode_with_text_runs(std::get<varn::TokenStream>(result));
    }
    auto* data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (data == nullptr) return out;
    std::memcpy(data, bytes.data(), bytes.size());
    out.data = data;
    out.len = bytes.size();
  } catch (...) {
  }
  return out;
}
