// Output templates written as Rust source text with `$name` holes.
//
// A template is lexed once; all its tokens carry the call-site span, and
// its punctuation follows the output convention: in `::`, `->` and `=>` the
// first character is joined to the second, the apostrophe of a lifetime is
// joined to its name, and every other character stands alone. A hole takes
// the tokens bound to its name as they are, spans included.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/token.h"
#include "derive/token_builder.h"

namespace varn {

class OutputTemplate;

// What fills a hole: a stream copied as it is, another template rendered
// with the same bindings, or a function that writes the tokens straight
// into the output (so that long runs are built once, in place).
class HoleValue {
 public:
  HoleValue(const TokenStream* tokens) : tokens_(tokens) {}  // NOLINT: implicit on purpose
  HoleValue(const OutputTemplate* nested) : nested_(nested) {}  // NOLINT
  // `write` must outlive the render call; `size` is about how many tokens
  // it writes, so that the output is sized once.
  template <typename Write>
  static HoleValue writer(const Write& write, size_t size = 0) {
    HoleValue v;
    v.writer_size_ = size;
    v.write_ = [](const void* w, TokenBuilder& out) { (*static_cast<const Write*>(w))(out); };
    v.writer_state_ = &write;
    return v;
  }

  const TokenStream* tokens() const { return tokens_; }
  const OutputTemplate* nested() const { return nested_; }
  bool writes() const { return write_ != nullptr; }
  void write(TokenBuilder& out) const { write_(writer_state_, out); }
  size_t writer_size() const { return writer_size_; }

 private:
  HoleValue() = default;
  const TokenStream* tokens_ = nullptr;
  const OutputTemplate* nested_ = nullptr;
  void (*write_)(const void*, TokenBuilder&) = nullptr;
  const void* writer_state_ = nullptr;
  size_t writer_size_ = 0;
};

class OutputTemplate {
 public:
  using Binding = std::pair<std::string_view, HoleValue>;

  // Panics (an internal error) if the text does not lex.
  explicit OutputTemplate(std::string_view source);

  // Appends the template to `out`, every hole filled from `bindings`; a hole
  // without a binding is an internal error, and so is a nested template
  // that holds one more. `writers_size` is the room to make for what the
  // writers add, when the caller knows it.
  void render(TokenBuilder& out, const std::vector<Binding>& bindings, size_t writers_size = 0) const;

 private:
  // The template between two holes, then the hole that follows it (none
  // after the last run).
  struct Piece {
    uint32_t begin, end;
    std::string hole;
  };
  // Holes a template may hold (plus one): rendering finds their values
  // once, in an array of this size.
  static constexpr size_t kMaxHoles = 32;
  // The values of the holes by piece, and the size of the output.
  size_t resolve(const std::vector<Binding>& bindings, const HoleValue** values) const;
  void render_pieces(TokenBuilder& out, const std::vector<Binding>& bindings, const HoleValue* const* values,
                     bool nested) const;

  TokenStream tokens_;
  std::vector<Piece> pieces_;
};

}  // namespace varn
