#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "wire/c_api.h"
#include "fuzz_checks.h"
#include "tooling/lexer.h"
#include "wire/wire.h"
#include "wire/wire_records.h"
#include "tooling/token_text.h"
#include "tooling/wire_encoders.h"

namespace varn {
namespace {

const uint8_t* bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// A stream from a compact description: `i:name`, `r:name` (raw), `p:c` and
// `j:c` (alone, joint), `l:text`, `(`, `[`, `{`, `<` (invisible) opens and
// `)` closes the innermost group.
TokenStream stream(std::initializer_list<const char*> parts) {
  TokenStream s;
  std::vector<Delimiter> open;
  for (std::string part : parts) {
    std::string rest = part.size() > 2 ? part.substr(2) : "";
    switch (part[0]) {
      case 'i': s.tokens.push_back(make_ident(rest)); break;
      case 'r': s.tokens.push_back(make_ident(rest, Span::call_site(), true)); break;
      case 'p': s.tokens.push_back(make_punct(rest[0], Spacing::Alone)); break;
      case 'j': s.tokens.push_back(make_punct(rest[0], Spacing::Joint)); break;
      case 'l': s.tokens.push_back(make_literal(rest)); break;
      case ')':
        s.tokens.push_back(make_close(open.back()));
        open.pop_back();
        break;
      default: {
        Delimiter d = part[0] == '(' ? Delimiter::Paren
                      : part[0] == '[' ? Delimiter::Bracket
                      : part[0] == '{' ? Delimiter::Brace
                                       : Delimiter::None;
        open.push_back(d);
        s.tokens.push_back(make_open(d));
      }
    }
  }
  EXPECT_TRUE(link_groups(s));
  return s;
}

// struct S<'a> { x: &'a str = "ünï" }
TokenStream sample() {
  return stream({"i:struct", "i:S", "p:<", "j:'", "i:a", "p:>", "{", "i:x", "p::", "p:&", "j:'",
                 "i:a", "i:str", "p:=", "l:\"\u00fcn\u00ef\\\"\"", ")"});
}

std::string u32le(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

TEST(Wire, InputRoundTripKeepsTokensAndNumbersSpansByRecord) {
  const TokenStream cases[] = {
      stream({}),
      sample(),
      stream({"(", "[", "{", "<", "l:1u8", ")", ")", ")", ")", "j:.", "j:.", "p:=", "l:-1.5e3",
              "r:type", "l:b'x'", "l:r#\"d\"#", "p:#", "p:$"}),
  };
  for (const TokenStream& in : cases) {
    std::string wire = encode_input(in);
    Decoded decoded = decode_input(bytes(wire), wire.size());
    ASSERT_TRUE(decoded.ok()) << to_source_text(in);
    const TokenStream& out = decoded.tokens;
    EXPECT_TRUE(same_tokens(in, out, /*with_spans=*/false)) << to_source_text(in);
    for (uint32_t i = 0; i < out.size(); ++i) {
      const Token& t = out[i];
      EXPECT_EQ(t.span, Span::input(i));
      EXPECT_EQ(t.raw, in[i].raw);
      if (t.kind == TokenKind::Open || t.kind == TokenKind::Close) {
        EXPECT_EQ(t.partner, in[i].partner);
      }
    }
  }
}

TEST(Wire, DeepNestingNeedsNoRecursion) {
  constexpr int kDepth = 200000;
  std::string wire;
  for (int i = 0; i < kDepth; ++i) wire += "\x05\x01";
  for (int i = 0; i < kDepth; ++i) wire += '\x06';
  Decoded out = decode_input(bytes(wire), wire.size());
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.tokens.size(), 2u * kDepth);
  EXPECT_EQ(out.tokens[0].partner.index, 2u * kDepth - 1);
}

TEST(Wire, EveryTruncationIsRefused) {
  // Wrapped in one group, so no strict prefix is a complete stream.
  TokenStream wrapped = sample();
  wrapped.tokens.insert(wrapped.tokens.begin(), make_open(Delimiter::Paren));
  wrapped.tokens.push_back(make_close(Delimiter::Paren));
  std::string wire = encode_input(wrapped);
  for (size_t len = 0; len + 1 < wire.size(); ++len) {
    if (len == 0) continue;  // the empty stream is valid
    std::string prefix = wire.substr(0, len);  // its own allocation, so ASan sees overreads
    EXPECT_FALSE(decode_input(bytes(prefix), prefix.size()).ok()) << len;
  }
}

TEST(Wire, MalformedInputIsRefused) {
  const std::string cases[] = {
      std::string("\x07", 1),                        // unknown tag
      std::string("\x05\x04\x06", 3),                // unknown delimiter
      std::string("\x06", 1),                        // close without open
      std::string("\x05\x00", 2),                    // open never closed
      std::string("\x05\x00\x06\x06", 4),            // one close too many
      std::string("\x00", 1),                        // empty identifier at the end
      std::string("\x00\x02+", 3),                   // empty identifier before a record
      std::string("\x00a\x1f", 3),                   // a name ends at a byte below 0x20: no such tag
      std::string("\x04", 1) + u32le(0xffffffff) + "x",  // length past the end
      std::string("\x02\x00", 2),                    // NUL punctuation
      std::string("\x03\xc3", 2),                    // non-ASCII punctuation
  };
  for (const std::string& wire : cases) {
    EXPECT_FALSE(decode_input(bytes(wire), wire.size()).ok());
  }
  EXPECT_FALSE(decode_input(nullptr, 1).ok());
  EXPECT_TRUE(decode_input(nullptr, 0).ok());
}

TEST(Wire, AnIdentifierSentAsTheCompilerPrintsItMayBeRaw) {
  const std::string wire = std::string("\x00r#match\x00r#", 11);
  Decoded decoded = decode_input(bytes(wire), wire.size());
  ASSERT_TRUE(decoded.ok());
  const TokenStream& s = decoded.tokens;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(s[0].raw);
  EXPECT_EQ(s[0].text, "match");
  EXPECT_FALSE(s[1].raw);  // too short to be a raw identifier
}

TEST(Wire, RandomBytesNeverCrash) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> data(rng() % 24);
    // Mostly valid tags and small lengths, so decoding gets past the first byte.
    for (auto& b : data) b = static_cast<uint8_t>(rng() % 3 == 0 ? rng() : rng() % 8);
    Decoded out = decode_input(data.data(), data.size());
    if (out.ok()) {
      EXPECT_LE(out.tokens.size(), data.size());
    }
  }
}

TEST(Wire, OutputFormCarriesSpanWords) {
  TokenStream s;
  s.tokens = {make_ident("x", Span::input(3)), make_punct(':', Spacing::Joint),
              make_open(Delimiter::Brace, Span::call_site_at(Span::input(7))),
              make_literal("1"), make_close(Delimiter::Brace)};
  ASSERT_TRUE(link_groups(s));
  // Records: tag, byte, two zero bytes, word, text length; then the texts.
  auto record = [](uint8_t tag, uint8_t byte, uint32_t word, uint32_t len) {
    return std::string{static_cast<char>(tag), static_cast<char>(byte), '\0', '\0'} + u32le(word) + u32le(len);
  };
  std::string expected = std::string("\x00\x00\x00\x00", 4) + u32le(5) + record(0, 0, 3, 1) +
                         record(3, ':', 1u << 30, 0) + record(5, 2, (2u << 30) | 7, 0) + record(4, 0, 1u << 30, 1) +
                         record(6, 0, 1u << 30, 0) + "x1";
  EXPECT_EQ(take_output(encode_output_tokens(s)), expected);
  EXPECT_EQ(take_output(encode_output_panic("boom")), "\x01" + u32le(4) + "boom");
  EXPECT_EQ(take_output(encode_output_panic("internal error: ", "boom")), "\x01" + u32le(20) + "internal error: boom");
}

// The record tags of an output form, one letter each: T text, R input tree,
// F full record.
std::string record_kinds(const std::string& bytes) {
  std::string kinds;
  const uint32_t count = wire::read_u32le(reinterpret_cast<const uint8_t*>(bytes.data()) + 4);
  for (uint32_t r = 0; r < count; ++r) {
    const auto tag = static_cast<uint8_t>(bytes[8 + 12 * size_t{r}]);
    kinds += tag == 7 ? 'T' : tag == 8 ? 'R' : 'F';
  }
  return kinds;
}

// An output stream from pieces: Rust source as call-site tokens, or a range
// of input tokens [first, last] copied with their spans.
struct Piece {
  std::string source;
  size_t first = 0, last = 0;
  Piece(const char* s) : source(s) {}
  Piece(size_t f, size_t l) : first(f), last(l) {}
};

TokenStream output_of(const TokenStream& input, std::initializer_list<Piece> pieces) {
  TokenStream out;
  for (const Piece& p : pieces) {
    if (p.source.empty()) {
      out.tokens.insert(out.tokens.end(), input.tokens.begin() + p.first, input.tokens.begin() + p.last + 1);
      continue;
    }
    TokenStream lexed = std::get<Lexed>(lex(p.source)).tokens;
    for (Token t : lexed.tokens) {
      t.span = Span::call_site();
      out.tokens.push_back(std::move(t));
    }
  }
  EXPECT_TRUE(link_groups(out));
  return out;
}

TEST(WireOutput, RebuildsTheOutputExactlyFromTextReferencesAndRecords) {
  // struct S < ' a , T : Clone > { x : ( u8 , T ) , }
  // 0      1 2 3 4 5 6 7 8     9 10 11 12 13 14 15 16 17 18 19
  const std::string source = "struct S<'a, T: Clone> { x: (u8, T), }";
  TokenStream input = std::get<Lexed>(lex(source)).tokens;
  const std::string wire = encode_input(input);
  Decoded decoded = decode_input(bytes(wire), wire.size());
  ASSERT_TRUE(decoded.ok());
  const InputRecords records{bytes(wire), decoded.record_offsets};

  struct Case {
    const char* name;
    TokenStream output;
    const char* kinds;
  };
  // Runs of kMinTextRun tokens and more go as text; `fill` is one.
  std::string fill;
  for (size_t k = 0; k < kMinTextRun; ++k) fill += " w" + std::to_string(k);
  const auto with_fill = [&](const char* before, const char* after) {
    return std::string(before) + fill + after;
  };
  auto set = [&](TokenStream s, size_t i, auto change) {
    change(s.tokens[i]);
    return s;
  };
  auto joint = [](Token& t) { t.spacing = Spacing::Joint; };
  const std::string fill_colon = with_fill("", " :"), fill_lifetime = with_fill("", " 'varn"),
                    paren_fill = with_fill("(", ")"), slashes_fill = with_fill("/ /", ""),
                    fill_one = with_fill("", " 1"), fill_x = with_fill("", " x"),
                    fill_impl = with_fill("", " impl<'varn,"), body_fill = with_fill("{ fn f() {} }", "");
  const Case cases[] = {
      {"call-site tokens, groups included, are one text",
       output_of(input, {"impl ::core::Copy for X { fn f() -> u8 { 1 } }"}), "T"},
      {"input tokens go back as references",
       output_of(input, {fill_impl.c_str(), {6, 8}, "> X for", {1, 1}, body_fill.c_str()}), "TRRRFFFRT"},
      {"a short run goes as records", output_of(input, {"X for", {1, 1}}), "FFR"},
      {"an unchanged input group is one reference", output_of(input, {"type A =", {13, 17}, ";"}), "FFFRF"},
      {"a group with a changed token inside is rebuilt", output_of(input, {{13, 15}, "U", {17, 17}}), "FRRFF"},
      {"a joint punct ending a run is a record",
       set(output_of(input, {fill_colon.c_str(), {1, 1}}), kMinTextRun, joint), "TFR"},
      {"a lifetime before a reference stays text", output_of(input, {fill_lifetime.c_str(), {5, 5}}), "TR"},
      {"an invisible call-site group is records around text",
       [&] {
         TokenStream s = output_of(input, {paren_fill.c_str()});
         s.tokens.front().delimiter = s.tokens.back().delimiter = Delimiter::None;
         return s;
       }(),
       "FTF"},
      {"slashes apart", output_of(input, {slashes_fill.c_str()}), "T"},
      {"joint slashes would start a comment", set(output_of(input, {slashes_fill.c_str()}), 0, joint), "FT"},
      {"an input token with new spacing is a full record",
       set(output_of(input, {fill.c_str(), {7, 7}, fill.c_str()}), kMinTextRun, joint), "TFT"},
      {"a negative literal",
       set(output_of(input, {fill_one.c_str()}), kMinTextRun, [](Token& t) { t.text = "-1"; }), "TF"},
      {"$crate", set(output_of(input, {fill_x.c_str()}), kMinTextRun, [](Token& t) { t.text = "$crate"; }), "TF"},
      {"a raw identifier", set(output_of(input, {fill_x.c_str()}), kMinTextRun, [](Token& t) { t.raw = true; }),
       "TF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string encoded = take_output(encode_output(c.output, records));
    EXPECT_EQ(record_kinds(encoded), c.kinds);
    fuzz::WireOutput decoded = fuzz::decode_output(encoded, input);
    EXPECT_EQ(decoded.problem, "");
    EXPECT_TRUE(same_tokens(decoded.tokens, c.output, true)) << to_source_text(decoded.tokens);
    // Without text the runs go record by record; the references stay.
    const std::string records_only = take_output(encode_output(c.output, records, TextRuns::None));
    const std::string kinds = record_kinds(records_only), with_text = c.kinds;
    EXPECT_EQ(kinds.find('T'), std::string::npos) << kinds;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'R'), std::count(with_text.begin(), with_text.end(), 'R'));
    decoded = fuzz::decode_output(records_only, input);
    EXPECT_EQ(decoded.problem, "");
    EXPECT_TRUE(same_tokens(decoded.tokens, c.output, true)) << to_source_text(decoded.tokens);
  }
}

TEST(WireOutput, RawInputIdentifiersGoBackAsTheCompilersOwnTokens) {
  // `r#self r#type r#_ x`: raw names as the bridge sends them (the plain tag,
  // `r#` first) and under the raw tag; `self` and `_` cannot be raw, and the
  // compiler, having said so, hands them over all the same.
  const std::string wire("\x00r#self\x00r#type\x01_\x00x", 18);
  Decoded decoded = decode_input(bytes(wire), wire.size());
  ASSERT_TRUE(decoded.ok());
  const InputRecords records{bytes(wire), decoded.record_offsets};
  const TokenStream& input = decoded.tokens;
  ASSERT_EQ(input.size(), 4u);
  EXPECT_EQ(record_kinds(take_output(encode_output(input, records))), "RRRR");
  // The same names with rawness changed are new tokens.
  TokenStream changed = input;
  for (Token& t : changed.tokens) t.raw = !t.raw;
  EXPECT_EQ(record_kinds(take_output(encode_output(changed, records))), "FFFF");
}

std::string call_expand(const std::string& wire) {
  return take_output(varn_derive_expand(bytes(wire), wire.size(), 0));
}

TEST(CApi, MalformedWireBecomesAPanic) {
  std::string message = "internal error: malformed token stream from the bridge";
  EXPECT_EQ(call_expand(std::string("\x05\x00", 2)),
            "\x01" + u32le(static_cast<uint32_t>(message.size())) + message);
}

TEST(CApi, DeriveOutcomesComeBackWithTheirStatus) {
  std::string tokens = call_expand(encode_input(sample()));
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(tokens[0], 0);

  std::string panic =
      call_expand(encode_input(stream({"i:union", "i:U", "{", "i:a", "p::", "i:u8", ")"})));
  ASSERT_GE(panic.size(), 5u);
  EXPECT_EQ(panic[0], 1);
  EXPECT_EQ(panic.size(), 5u + (static_cast<uint8_t>(panic[1]) | static_cast<uint8_t>(panic[2]) << 8));
  EXPECT_NE(panic.find("unexpected unsupported untagged union"), std::string::npos);
}

// Memory running out, provoked in a child process whose address space is
// limited to what it uses and a little more. AddressSanitizer reserves far
// more address space than that, so the tests are left out under it.
#if defined(__SANITIZE_ADDRESS__)
#define VARN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARN_ADDRESS_SANITIZER 1
#endif
#endif

constexpr size_t kHeadroom = size_t{16} << 20;
constexpr size_t kHuge = size_t{64} << 20;

// In the child: limits the address space to what is in use and kHeadroom.
void limit_address_space() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + kHeadroom;
  const rlimit r{limit, limit};
  if (pages == 0 || setrlimit(RLIMIT_AS, &r) != 0) {
    std::fprintf(stderr, "cannot limit the address space\n");
    std::exit(2);
  }
}

TEST(CApi, RunningOutOfMemoryIsTheOutOfMemoryPanic) {
#ifdef VARN_ADDRESS_SANITIZER
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  // `#[doc = "…"] struct S;` with a doc string the decoder cannot copy.
  TokenStream input = stream({"p:#", "[", "i:doc", "p:=", "l:0", ")", "i:struct", "i:S", "p:;"});
  input.tokens[4].text = "\"" + std::string(kHuge, 'x') + "\"";
  const std::string wire = encode_input(input);
  const std::string message = "internal error: out of memory in the derive";
  const std::string expected = "\x01" + u32le(static_cast<uint32_t>(message.size())) + message;
  EXPECT_EXIT(
      {
        limit_address_space();
        const std::string out = call_expand(wire);
        std::fprintf(stderr, "%s\n", out.c_str() + (out.size() < 5 ? out.size() : 5));
        std::exit(out == expected ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "out of memory in the derive");
}

TEST(WireOutput, AnOutputBufferThatCannotBeHadThrowsBadAlloc) {
#ifdef VARN_ADDRESS_SANITIZER
  GTEST_SKIP() << "under AddressSanitizer";
#endif
  // Thrown, the C entry turns it into the out-of-memory panic.
  TokenStream output;
  output.tokens.push_back(make_literal(std::string(kHuge, '1')));
  EXPECT_EXIT(
      {
        limit_address_space();
        try {
          take_output(encode_output(output, InputRecords{}));
        } catch (const std::bad_alloc&) {
          std::fprintf(stderr, "bad_alloc\n");
          std::exit(0);
        }
        std::exit(1);
      },
      ::testing::ExitedWithCode(0), "bad_alloc");
}

}  // namespace
}  // namespace varn
