// What the fuzz targets check, shared with the regression test so that a
// saved input replays exactly the checks the fuzzer made (and builds with any
// compiler). Each check takes the raw bytes and returns the first broken
// invariant as a sentence, or "" when everything holds; crashes, leaks and
// undefined behaviour are the sanitizers' to report.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "wire/c_api.h"
#include "derive/derive.h"
#include "tooling/lexer.h"
#include "syntax/parser.h"
#include "syntax/parser_internal.h"  // kMaxTreeHeight, the bound the tree checks hold the parser to
#include "syntax/syntax_tree.h"
#include "syntax/token.h"
#include "syntax/walk.h"
#include "wire/wire.h"
#include "wire/wire_records.h"
#include "tooling/parse_entries.h"
#include "tooling/rewrite.h"
#include "tooling/token_text.h"
#include "tooling/wire_encoders.h"

namespace varn::fuzz {

// The one panic a well-formed input may cause: a union.
inline constexpr std::string_view kUnionPanic =
    "failed to create the structure view of the type: unexpected unsupported untagged union";
inline constexpr std::string_view kMalformedPanic =
    "internal error: malformed token stream from the bridge";

inline std::string at(const char* what, size_t index) {
  return std::string(what) + " " + std::to_string(index);
}

inline bool valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Token streams

// Every Open and Close token knows its partner, and the groups nest.
inline std::string check_groups(const TokenStream& s) {
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < s.size(); ++i) {
    const Token& t = s[i];
    if (t.kind == TokenKind::Open) {
      open.push_back(i);
      continue;
    }
    if (t.kind != TokenKind::Close) continue;
    if (open.empty()) return at("close token without an open one at", i);
    const uint32_t o = open.back();
    open.pop_back();
    if (s[o].partner.index != i || t.partner.index != o) return at("partners disagree for the group opened at", o);
    if (s[o].delimiter != t.delimiter) return at("delimiters differ for the group opened at", o);
  }
  if (!open.empty()) return at("group left open at", open.back());
  return "";
}

// Kind and text only: spans and the spacing of punctuation aside, which
// change when tokens are copied next to new neighbours.
inline bool same_kinds_and_texts(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].text != b[i].text || a[i].raw != b[i].raw) return false;
    if ((a[i].kind == TokenKind::Open || a[i].kind == TokenKind::Close) && a[i].delimiter != b[i].delimiter)
      return false;
  }
  return true;
}

// The text varn-expand prints lexes back to the same tokens.
inline std::string check_relex(const TokenStream& s, bool with_spacing) {
  const std::string text = to_source_text(s);
  // The lexer takes a stray U+FEFF for a letter (the compiler would refuse
  // it); printed first, it reads as a byte-order mark.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) return "";
  // A CR before a CRLF stays in a literal once the CRLF becomes LF, and
  // makes a new CRLF there: such text is no fixed point of the lexer.
  if (text.find("\r\n") != std::string::npos) return "";
  auto lexed = lex(text);
  if (auto* e = std::get_if<LexError>(&lexed)) return "printed tokens do not lex again: " + e->message;
  const TokenStream& again = std::get<Lexed>(lexed).tokens;
  const bool same = with_spacing ? same_tokens(again, s, false) : same_kinds_and_texts(again, s);
  return same ? "" : "printed tokens lex to different tokens: " + text.substr(0, 200);
}

// ---------------------------------------------------------------------------
// The lexer

inline std::string check_lexed_tokens(const Lexed& l, std::string_view source) {
  const std::vector<Token>& ts = l.tokens.tokens;
  uint32_t previous_begin = 0;
  for (size_t i = 0; i < ts.size(); ++i) {
    const Token& t = ts[i];
    if (t.span.kind() != Span::Kind::Input) return at("token without an input span:", i);
    const SourceLocation* where = l.map.find(t.span);
    if (where == nullptr) return at("span not in the source map: token", i);
    if (where->begin > where->end || where->end > source.size()) return at("location out of the source: token", i);
    if (where->line < 1 || where->column < 1) return at("line or column below 1: token", i);
    if (where->begin < previous_begin) return at("locations go backwards at token", i);
    previous_begin = where->begin;
    switch (t.kind) {
      case TokenKind::Ident:
        if (t.text.empty()) return at("empty identifier at", i);
        break;
      case TokenKind::Punct:
        if (t.text.size() != 1 || std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(t.text[0]) == std::string_view::npos)
          return at("punctuation that is not one punctuation character at", i);
        break;
      case TokenKind::Literal:
        if (t.text.empty()) return at("empty literal at", i);
        break;
      case TokenKind::Open:
      case TokenKind::Close:
        if (t.delimiter == Delimiter::None) return at("invisible group from the lexer at", i);
        break;
      case TokenKind::End:
        return at("end token in a stream at", i);
    }
  }
  for (size_t i = 0; i < ts.size(); ++i) {
    if (ts[i].kind != TokenKind::Open) continue;
    // An open token's location covers its whole group.
    const SourceLocation* open = l.map.find(ts[i].span);
    const SourceLocation* close = l.map.find(ts[ts[i].partner.index].span);
    if (open->end != close->end) return at("open token's location does not end with its group at", i);
  }
  return "";
}

inline std::string check_lexer(std::string_view bytes) {
  auto lexed = lex(bytes);
  if (auto* e = std::get_if<LexError>(&lexed)) {
    if (e->message.empty() || e->line < 1 || e->column < 1) return "lex error without message or position";
    return "";
  }
  const Lexed& l = std::get<Lexed>(lexed);
  if (std::string problem = check_groups(l.tokens); !problem.empty()) return problem;
  if (std::string problem = check_lexed_tokens(l, bytes); !problem.empty()) return problem;
  return check_relex(l.tokens, true);
}

// ---------------------------------------------------------------------------
// Syntax trees

class CountingVisit : public Walk<CountingVisit> {
 public:
  using Walk::Walk;
  void visit_TypePath(NodeId n) {
    ++count;
    walk(n);
  }
  size_t count = 0;
};

// The tree's shape (every node a run of elements, children made before
// their parent, each node the child of one parent), its height, that it holds
// every token once and in order, and that both walkers get through it.
inline std::string check_tree(const Tree& tree, const TokenStream& tokens) {
  const size_t n = tree.nodes.size();
  if (n == 0 || tree.root.index != n - 1) return "root is not the last node";
  std::vector<uint32_t> height(n, 1);
  std::vector<bool> has_parent(n, false);
  size_t type_paths = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const Node& node = tree.nodes[i];
    if (node.element_count == 0) return at("empty node", i);
    if (size_t{node.first_element} + node.element_count > tree.elements.size())
      return at("elements out of range: node", i);
    type_paths += node.kind == NodeKind::TypePath;
    for (const Element* e = tree.begin(NodeId{i}); e != tree.end(NodeId{i}); ++e) {
      if (e->is_token()) {
        if (e->as_token().index >= tree.tokens.size()) return at("token out of range in node", i);
        continue;
      }
      const uint32_t child = e->as_node().index;
      if (child >= i) return at("child not made before its parent: node", i);
      if (has_parent[child]) return at("node with two parents:", child);
      has_parent[child] = true;
      height[i] = std::max(height[i], height[child] + 1);
    }
    if (height[i] > kMaxTreeHeight) return at("tree taller than the bound at node", i);
  }
  for (uint32_t i = 0; i + 1 < n; ++i)
    if (!has_parent[i]) return at("node unreachable from the root:", i);

  // Tokens in source order, each exactly once, without recursion.
  std::vector<std::pair<const Element*, const Element*>> stack{{tree.begin(tree.root), tree.end(tree.root)}};
  uint32_t next = 0;
  while (!stack.empty()) {
    auto& [it, end] = stack.back();
    if (it == end) {
      stack.pop_back();
      continue;
    }
    const Element e = *it++;
    if (e.is_node()) {
      stack.emplace_back(tree.begin(e.as_node()), tree.end(e.as_node()));
      continue;
    }
    if (e.as_token().index != next) return at("tokens out of order or repeated at token", next);
    ++next;
  }
  if (next != tree.tokens.size()) return "the tree leaves tokens out";

  TokenStream rendered = render_node(tree, tree.root);
  if (!same_tokens(rendered, tokens, true)) return "the root does not render back to its tokens";
  if (std::string problem = check_groups(rendered); !problem.empty()) return "rendered: " + problem;

  CountingVisit visit(tree);
  visit.visit(tree.root);
  if (visit.count != type_paths) return "the walk missed nodes";
  Tree copy = Rewrite(tree).run(tree.root);
  if (!same_tokens(render_node(copy, copy.root), tokens, true)) return "the rewritten copy differs";
  return "";
}

// Every span of an error message is the call site or an input span below
// `span_count`.
inline std::string check_error(const Error& e, size_t span_count) {
  if (e.messages.empty()) return "error without a message";
  for (const ErrorMessage& m : e.messages) {
    if (m.text.empty()) return "empty error message";
    for (Span s : {m.start, m.end})
      if (s.kind() != Span::Kind::CallSite && s.index() >= span_count) return "error span out of range";
  }
  return "";
}

using ParseEntry = Parsed (*)(TokenStream);

inline std::string check_parse(const char* entry_name, ParseEntry entry, const TokenStream& tokens,
                               size_t span_count) {
  auto parsed = entry(tokens);
  std::string problem = !parsed.ok()
                            ? check_error(parsed.error, span_count)
                            : check_tree(parsed.tree, tokens);
  return problem.empty() ? "" : std::string(entry_name) + ": " + problem;
}

// Every entry point of the parser over one stream.
inline std::string check_parses(const TokenStream& tokens, size_t span_count) {
  const std::pair<const char*, ParseEntry> entries[] = {
      {"parse_derive_input", parse_derive_input},
      {"parse_type", parse_type},
      {"parse_where_predicate", parse_where_predicate},
      {"parse_expression", parse_expression},
  };
  for (const auto& [name, entry] : entries)
    if (std::string problem = check_parse(name, entry, tokens, span_count); !problem.empty()) return problem;
  return "";
}

// The lexed stream with every parenthesis group made invisible: what
// macro_rules fragments look like to a derive, and a shape the lexer never
// makes.
inline TokenStream parens_made_invisible(TokenStream s) {
  for (Token& t : s.tokens)
    if ((t.kind == TokenKind::Open || t.kind == TokenKind::Close) && t.delimiter == Delimiter::Paren)
      t.delimiter = Delimiter::None;
  return s;
}

inline std::string check_parser(std::string_view bytes) {
  auto lexed = lex(bytes);
  if (auto* l = std::get_if<Lexed>(&lexed)) {
    const size_t spans = l->map.locations.size();
    if (std::string problem = check_parses(l->tokens, spans); !problem.empty()) return "lexed: " + problem;
    TokenStream invisible = parens_made_invisible(l->tokens);
    if (std::string problem = check_parses(invisible, spans); !problem.empty()) return "invisible: " + problem;
  }
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const Decoded decoded = decode_input(data, bytes.size());
  if (!decoded.ok()) return "";
  if (std::string problem = check_groups(decoded.tokens); !problem.empty()) return "decoded: " + problem;
  // The bytes are the stream's encoding, but for a raw identifier sent as
  // `r#name` under the plain tag, which encodes under the raw one.
  const std::string again = encode_input(decoded.tokens);
  const Decoded redecoded = decode_input(reinterpret_cast<const uint8_t*>(again.data()), again.size());
  if (!redecoded.ok() || !same_tokens(redecoded.tokens, decoded.tokens, true) || again.size() > bytes.size())
    return "decoded: the stream does not encode back to its bytes";
  if (std::string problem = check_parses(decoded.tokens, decoded.tokens.size()); !problem.empty())
    return "decoded: " + problem;
  return "";
}

// ---------------------------------------------------------------------------
// The derive

// Expansion output: balanced, spans from the input only.
inline std::string check_output_tokens(const TokenStream& out, size_t span_count) {
  if (out.empty()) return "empty expansion";
  if (std::string problem = check_groups(out); !problem.empty()) return "output: " + problem;
  for (size_t i = 0; i < out.size(); ++i) {
    const Span s = out[i].span;
    if (s.bits() >> 30 == 3) return at("output span of no kind at token", i);
    if (s.kind() != Span::Kind::CallSite && s.index() >= span_count) return at("output span out of range at token", i);
  }
  return "";
}

// An expansion: its output as above, and a panic only for a union.
inline std::string check_expansion(const Derived& result, size_t span_count) {
  if (result.panic)
    return result.panic->message == kUnionPanic ? "" : "unexpected panic: " + result.panic->message;
  return check_output_tokens(result.tokens, span_count);
}

// In an implementation made from an input whose span n is token n, a
// punctuation mark copied from the input keeps its spacing when its
// successor there follows it, and stands alone otherwise: joined to any
// other token, the compiler could glue the two into one compound token (`>`
// and `>` into `>>`) that keeps neither span.
inline std::string check_copied_spacing(const TokenStream& input, const TokenStream& out) {
  if (out.empty() || !out[0].is_ident("unsafe")) return "";  // compile errors make their own joints
  for (size_t i = 0; i < out.size(); ++i) {
    const Token& t = out[i];
    if (t.kind != TokenKind::Punct || t.span.kind() != Span::Kind::Input) continue;
    const bool successor_follows = i + 1 < out.size() && out[i + 1].span.kind() == Span::Kind::Input &&
                                   out[i + 1].span.index() == t.span.index() + 1;
    const Spacing expected = successor_follows ? input[t.span.index()].spacing : Spacing::Alone;
    if (t.spacing == expected) continue;
    return at(expected == Spacing::Alone
                  ? "copied punctuation joined to a token that does not follow it in the input, at"
                  : "copied punctuation parted from its successor in the input, at",
              i);
  }
  return "";
}

// The output wire form, decoded as the bridge reads it.
struct WireOutput {
  std::string problem;  // empty when well formed
  bool panicked = false;
  std::string message;
  TokenStream tokens;
  size_t text_records = 0;
};

inline WireOutput wire_problem(std::string problem) {
  WireOutput out;
  out.problem = std::move(problem);
  return out;
}

class WireReader {
 public:
  explicit WireReader(std::string_view b) : b_(b) {}
  bool at_end() const { return pos_ == b_.size(); }
  bool u8(uint8_t& out) {
    if (pos_ >= b_.size()) return false;
    out = static_cast<uint8_t>(b_[pos_++]);
    return true;
  }
  bool u32(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t byte = 0;
      if (!u8(byte)) return false;
      out |= uint32_t{byte} << (8 * i);
    }
    return true;
  }
  bool text(std::string& out) {
    uint32_t len = 0;
    if (!u32(len) || b_.size() - pos_ < len) return false;
    out.assign(b_.substr(pos_, len));
    pos_ += len;
    return true;
  }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

// Appends the tokens of a text record: Rust source that the compiler parses
// with the call-site span.
inline bool append_text_run(TokenStream& out, const std::string& text) {
  auto lexed = lex(text);
  auto* l = std::get_if<Lexed>(&lexed);
  if (l == nullptr || l->tokens.empty()) return false;
  for (Token t : l->tokens.tokens) {
    if (t.kind == TokenKind::Open && t.delimiter == Delimiter::None) return false;
    t.span = Span::call_site();
    out.tokens.push_back(std::move(t));
  }
  return true;
}

// Appends the input token of record n, or the whole input group it opens.
inline bool append_input_tree(TokenStream& out, const TokenStream& input, uint32_t n) {
  if (n >= input.size() || input[n].kind == TokenKind::Close) return false;
  const size_t end = input[n].kind == TokenKind::Open ? input[n].partner.index + 1 : n + 1;
  out.tokens.insert(out.tokens.end(), input.tokens.begin() + n, input.tokens.begin() + end);
  return true;
}

inline WireOutput decode_output(std::string_view bytes, const TokenStream& input) {
  WireOutput out;
  WireReader in(bytes);
  uint8_t status = 0;
  if (!in.u8(status)) return wire_problem("empty output buffer");
  if (status == 1) {
    out.panicked = true;
    if (!in.text(out.message) || !in.at_end()) out.problem = "malformed panic record";
    return out;
  }
  if (status != 0) return wire_problem("unknown status byte");
  // The header, then fixed-size records, then the texts they carry, back to
  // back.
  if (bytes.size() < wire::kOutputHeaderSize) return wire_problem("header cut short");
  if (bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0) return wire_problem("header padding not zero");
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint32_t count = wire::read_u32le(data + 4);
  if ((bytes.size() - wire::kOutputHeaderSize) / wire::kOutputRecordSize < count)
    return wire_problem("records cut short");
  std::string_view texts = bytes.substr(wire::kOutputHeaderSize + size_t{count} * wire::kOutputRecordSize);
  size_t text_at = 0;
  for (uint32_t r = 0; r < count; ++r) {
    const uint8_t* record = data + wire::kOutputHeaderSize + size_t{r} * wire::kOutputRecordSize;
    const uint8_t tag = record[0];
    const uint8_t byte = record[1];
    if (record[2] != 0 || record[3] != 0) return wire_problem("record padding not zero");
    const uint32_t word = wire::read_u32le(record + wire::kRecordWordOffset);
    const uint32_t len = wire::read_u32le(record + wire::kRecordLenOffset);
    if (texts.size() - text_at < len) return wire_problem("texts cut short");
    const std::string text(texts.substr(text_at, len));
    text_at += len;
    const bool has_text = tag == 0 || tag == 1 || tag == 4 || tag == 7;
    if (has_text != (len != 0)) return wire_problem("text length does not fit the tag");
    if (tag == 7) {
      if (!append_text_run(out.tokens, text)) return wire_problem("malformed text record");
      ++out.text_records;
      continue;
    }
    if (tag == 8) {
      if (byte != 0 || !append_input_tree(out.tokens, input, word))
        return wire_problem("malformed input-tree record");
      continue;
    }
    const Span span = Span::from_bits(word);
    Token t;
    bool ok = true;
    switch (tag) {
      case 0:
      case 1:
        t = make_ident(text, span, tag == 1);
        ok = byte == 0;
        break;
      case 2:
      case 3:
        ok = byte != 0 && byte < 0x80;
        t = make_punct(static_cast<char>(byte), tag == 3 ? Spacing::Joint : Spacing::Alone, span);
        break;
      case 4:
        t = make_literal(text, span);
        ok = byte == 0;
        break;
      case 5:
        ok = byte <= 3;
        t = make_open(static_cast<Delimiter>(byte), span);
        break;
      case 6:
        t = make_close(Delimiter::None, span);
        ok = byte == 0;
        break;
      default:
        ok = false;
    }
    if (!ok) return wire_problem("malformed record");
    out.tokens.tokens.push_back(std::move(t));
  }
  if (text_at != texts.size()) return wire_problem("texts left over");
  // A close record names no delimiter: it takes its open's.
  std::vector<size_t> open;
  for (size_t i = 0; i < out.tokens.size(); ++i) {
    Token& t = out.tokens.tokens[i];
    if (t.kind == TokenKind::Open) open.push_back(i);
    if (t.kind != TokenKind::Close) continue;
    if (open.empty()) return wire_problem("unbalanced output groups");
    t.delimiter = out.tokens[open.back()].delimiter;
    open.pop_back();
  }
  if (!open.empty()) return wire_problem("unbalanced output groups");
  link_groups(out.tokens);
  return out;
}

inline WireOutput expand_through_c_api(std::string_view bytes, const TokenStream& input, uint32_t flags = 0) {
  VarnBuffer buffer = varn_derive_expand(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), flags);
  if (buffer.data == nullptr) return wire_problem("null buffer");
  return decode_output(take_output(buffer), input);
}

// What the bridge needs of the output: spans it can resolve, and literals
// it can keep (an input literal handed back) or parse anew.
inline std::string check_wire_output(const WireOutput& out, const TokenStream& input) {
  if (!out.problem.empty()) return out.problem;
  if (out.panicked) return out.message == kUnionPanic ? "" : "unexpected panic: " + out.message;
  if (std::string problem = check_output_tokens(out.tokens, input.size()); !problem.empty()) return problem;
  bool input_is_text = true;
  for (const Token& t : input.tokens) input_is_text = input_is_text && valid_utf8(t.text);
  if (!input_is_text) return "";  // the bridge only ever sends UTF-8
  for (size_t i = 0; i < out.tokens.size(); ++i) {
    const Token& t = out.tokens[i];
    if (t.kind != TokenKind::Literal) continue;
    if (t.span.kind() == Span::Kind::Input) {
      const Token& source = input[t.span.index()];
      if (source.kind == TokenKind::Literal && source.text == t.text) continue;
    }
    auto lexed = lex(t.text);
    auto* l = std::get_if<Lexed>(&lexed);
    if (l == nullptr || l->tokens.size() != 1 || l->tokens[0].kind != TokenKind::Literal)
      return at("new output literal that is not one literal at token", i);
  }
  return "";
}

inline std::string check_expand(std::string_view bytes) {
  auto lexed = lex(bytes);
  if (auto* l = std::get_if<Lexed>(&lexed)) {
    auto result = varnable_derive(l->tokens);
    if (std::string problem = check_expansion(result, l->map.locations.size()); !problem.empty())
      return "lexed: " + problem;
    if (!result.panic)
      if (std::string problem = check_relex(result.tokens, false); !problem.empty()) return "lexed: " + problem;
    // The same stream through the bridge's entry, where input span n is
    // record n (the lexer gives a doc comment's tokens one span): the same
    // output, spans and spacing included.
    TokenStream input = l->tokens;
    for (size_t i = 0; i < input.size(); ++i) input.tokens[i].span = Span::input(static_cast<uint32_t>(i));
    result = varnable_derive(input);
    WireOutput wire = expand_through_c_api(encode_input(input), input);
    if (std::string problem = check_wire_output(wire, input); !problem.empty())
      return "lexed, through the C ABI: " + problem;
    const TokenStream* direct = result.panic ? nullptr : &result.tokens;
    if (wire.panicked != (direct == nullptr)) return "the C ABI and the direct call disagree";
    if (direct)
      if (std::string problem = check_copied_spacing(input, *direct); !problem.empty()) return "lexed: " + problem;
    if (direct && !same_tokens(*direct, wire.tokens, true)) {
      size_t i = 0;
      while (i < direct->size() && i < wire.tokens.size() && same_tokens(
          TokenStream{{(*direct)[i]}}, TokenStream{{wire.tokens[i]}}, true)) ++i;
      return at("the C ABI and the direct call disagree from token", i);
    }
    // The form for a compiler whose parse does not keep the call-site span:
    // the same tokens, none of them from text.
    WireOutput records = expand_through_c_api(encode_input(input), input, VARN_EXPAND_NO_TEXT);
    if (std::string problem = check_wire_output(records, input); !problem.empty())
      return "lexed, through the C ABI without text: " + problem;
    if (records.text_records != 0) return "text records in the output without text";
    if (records.panicked != wire.panicked || records.message != wire.message ||
        !same_tokens(records.tokens, wire.tokens, true))
      return "the outputs with and without text disagree";
  }
  auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const Decoded decoded = decode_input(data, bytes.size());
  WireOutput wire = expand_through_c_api(bytes, decoded.tokens);
  if (!decoded.ok()) {
    if (!wire.panicked || wire.message != kMalformedPanic) return "malformed input not reported as such";
    return "";
  }
  if (std::string problem = check_wire_output(wire, decoded.tokens); !problem.empty()) return "decoded: " + problem;
  return "";
}

// ---------------------------------------------------------------------------

using Check = std::string (*)(std::string_view);

inline const std::vector<std::pair<const char*, Check>>& all_checks() {
  static const std::vector<std::pair<const char*, Check>> checks = {
      {"lexer", check_lexer}, {"parser", check_parser}, {"expand", check_expand}};
  return checks;
}

}  // namespace varn::fuzz
