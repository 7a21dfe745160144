// Builds output token streams: tokens made at the call site, and pieces of
// the input appended as their own tokens with their own spans.
#pragma once

#include <string_view>
#include <vector>

#include "syntax/ident.h"
#include "syntax/small_stack.h"
#include "syntax/syntax_tree.h"
#include "syntax/token.h"

namespace varn {

class TokenBuilder {
 public:
  TokenBuilder& ident(std::string_view name, Span span = Span::call_site());
  TokenBuilder& ident(const Ident& id);
  // One punctuation character, standing alone.
  TokenBuilder& punct(char c, Span span = Span::call_site());
  TokenBuilder& punct(char c, Spacing spacing, Span span);
  // A multi-character operator such as `::`, `->` or `=>`: every character
  // but the last is joined to the next.
  TokenBuilder& op(std::string_view chars, Span span = Span::call_site());
  TokenBuilder& lifetime(const Lifetime& lt);
  // A literal written `text` (`0`, `"x"`).
  TokenBuilder& literal(std::string_view text, Span span = Span::call_site());
  TokenBuilder& open(Delimiter d, Span span = Span::call_site());
  TokenBuilder& close();
  // Appends a run of tokens as they are (spans kept), whose groups may open
  // or close outside it; group partners are relinked.
  TokenBuilder& push_all(const Token* begin, const Token* end);
  // Copies the input tokens [begin, end) of `tree` as one run, spans kept.
  // The run's last token, a punctuation mark joined to the input token at
  // `end`, stands alone here, since that token does not follow it: joined to
  // what does, the compiler could glue the two into one token (`>` and `>`
  // into `>>`) that keeps neither's span.
  TokenBuilder& copy(const Tree& tree, TokenIndex begin, TokenIndex end);
  // The last token, a punctuation mark, stands alone: what followed it in
  // the input does not follow it here.
  void unjoin_last() {
    if (!out_.tokens.empty() && out_.tokens.back().kind == TokenKind::Punct)
      out_.tokens.back().spacing = Spacing::Alone;
  }
  // Room for `extra` more tokens, so that a stream of known size is built
  // without reallocating.
  void reserve(size_t extra) { out_.tokens.reserve(out_.tokens.size() + extra); }

  bool empty() const { return out_.empty(); }
  size_t size() const { return out_.size(); }
  // The finished stream; every group opened must have been closed.
  TokenStream take();

 private:
  // A new token at the end, of this kind and span, the rest default.
  Token& add(TokenKind kind, Span span);
  // Links a group token just appended at `at` with the open group it
  // closes, or records it as open.
  void link_last(uint32_t at);

  TokenStream out_;
  SmallStack<uint32_t, 16> open_;
};

}  // namespace varn
