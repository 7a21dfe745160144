// Comments: plain ones vanish, doc comments become the `#[doc = …]`
// attribute the compiler hands a macro in their place.
#include <string>
#include <string_view>
#include <vector>

#include "derive/compile_errors.h"
#include "tooling/lexer_internal.h"

namespace varn::lexing {

namespace {

// `text` as a raw string literal with the fewest `#`s that can hold it. A
// text that would need more `#`s than a raw string may have becomes a plain
// string literal with escapes instead: the same value, still one literal.
std::string raw_string_literal(std::string_view text) {
  size_t hashes = 0;
  size_t run = 0;  // 1 + the `#`s after the latest `"`, while they last
  for (char c : text) {
    run = c == '"' ? 1 : (c == '#' && run > 0 ? run + 1 : 0);
    if (run > hashes) hashes = run;
  }
  if (hashes > kMaxRawStringHashes) return rust_string_literal(std::string(text));
  std::string out = "r";
  out.append(hashes, '#');
  out += '"';
  out += text;
  out += '"';
  out.append(hashes, '#');
  return out;
}

}  // namespace

// `//…` vanishes; `///…` (not `////…`) and `//!…` are doc comments.
bool Lexer::lex_line_comment(size_t start) {
  size_t end = src_.find('\n', start);
  if (end == std::string_view::npos) end = src_.size();
  cur_.seek(end);
  const bool inner = start + 2 < end && src_[start + 2] == '!';
  const bool outer =
      start + 2 < end && src_[start + 2] == '/' && !(start + 3 < end && src_[start + 3] == '/');
  if (!inner && !outer) return true;
  std::string_view text = src_.substr(start + 3, end - start - 3);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);  // CRLF line end
  size_t cr = text.find('\r');
  if (cr != std::string_view::npos)
    return fail(start + 3 + cr, "bare CR not allowed in doc-comment");
  push_doc_comment(start, start + 3 + text.size(), text, inner);
  return true;
}

// `/* … */` nests to any depth, so count rather than recurse. `/**…*/`
// (not `/***…` or `/**/`) and `/*!…*/` are doc comments.
bool Lexer::lex_block_comment(size_t start) {
  const size_t n = src_.size();
  size_t p = start + 2;
  const bool inner = p < n && src_[p] == '!';
  const bool outer =
      p < n && src_[p] == '*' && !(p + 1 < n && (src_[p + 1] == '*' || src_[p + 1] == '/'));
  size_t depth = 1;
  while (p < n && depth > 0) {
    if (src_[p] == '/' && p + 1 < n && src_[p + 1] == '*') {
      ++depth;
      p += 2;
    } else if (src_[p] == '*' && p + 1 < n && src_[p + 1] == '/') {
      --depth;
      p += 2;
    } else {
      ++p;
    }
  }
  cur_.seek(p);
  if (depth > 0)
    return fail(start,
                inner || outer ? "unterminated block doc-comment" : "unterminated block comment");
  if (!inner && !outer) return true;
  std::string_view text = src_.substr(start + 3, p - 2 - (start + 3));
  for (size_t i = 0; i < text.size(); ++i) {
    if (is_bare_cr(text, i))
      return fail(start + 3 + i, "bare CR not allowed in block doc-comment");
  }
  push_doc_comment(start, p, without_crlf(text), inner);
  return true;
}

// `#[doc = r"…"]`, or `#![doc = r"…"]` for an inner comment, every token
// at the comment's one span: the form in which the compiler hands doc
// comments to a macro.
void Lexer::push_doc_comment(size_t begin, size_t end, std::string_view text, bool inner) {
  const Span span = Span::input(add_location(begin, end));
  std::vector<Token>& tokens = out_.tokens.tokens;
  tokens.push_back(make_punct('#', Spacing::Alone, span));
  if (inner) tokens.push_back(make_punct('!', Spacing::Alone, span));
  const uint32_t open = next_index();
  tokens.push_back(make_open(Delimiter::Bracket, span));
  tokens.push_back(make_ident("doc", span));
  tokens.push_back(make_punct('=', Spacing::Alone, span));
  tokens.push_back(make_literal(raw_string_literal(text), span));
  const uint32_t close = next_index();
  tokens.push_back(make_close(Delimiter::Bracket, span));
  tokens[open].partner = TokenIndex(close);
  tokens[close].partner = TokenIndex(open);
}

}  // namespace varn::lexing
