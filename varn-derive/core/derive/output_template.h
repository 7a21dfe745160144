// Output templates written as Rust source text with `$name` holes.
//
// A template is lexed once; all its tokens carry the call-site span, and
// its punctuation follows the output convention: in `::`, `->` and `=>` the
// first character is joined to the second, the apostrophe of a lifetime is
// joined to its name, and every other character stands alone. A hole takes
// the tokens bound to its name as they are, spans included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/token.h"
#include "derive/token_builder.h"

namespace varn {

class OutputTemplate;

// What fills a hole: another template, rendered with the same bindings, or
// a function that writes the tokens straight into the output, so that long
// runs are built once, in place.
struct HoleValue {
  const OutputTemplate* nested = nullptr;
  void (*write)(const void* state, TokenBuilder& out) = nullptr;
  // What `write` reads; it must outlive the render.
  const void* state = nullptr;
  // About how many tokens `write` adds, so that the output is sized once.
  size_t size = 0;
};

// The values of a template's holes by name; the last binding of a name wins.
class Bindings {
 public:
  // Panics (an internal error) past the few holes a template holds.
  void bind(std::string_view name, HoleValue value);
  // Panics (an internal error) for a name never bound.
  const HoleValue& operator[](std::string_view name) const;

 private:
  static constexpr size_t kMax = 16;
  std::string_view names_[kMax];
  HoleValue values_[kMax];
  size_t count_ = 0;
};

class OutputTemplate {
 public:
  // Panics (an internal error) if the text holds what a template may not.
  // The hole names point into `source`, a string literal.
  explicit OutputTemplate(std::string_view source);

  // Appends the template to `out`, every hole filled from `bindings`; a
  // nested template that holds one more is an internal error. `writers_size`
  // is the room to make for what the writers add, when the caller knows it.
  void render(TokenBuilder& out, const Bindings& bindings, size_t writers_size = 0) const;

 private:
  // The template between two holes, then the hole that follows it (none
  // after the last run).
  struct Piece {
    uint32_t begin, end;
    std::string_view hole;
  };
  static constexpr size_t kMaxPieces = 32;
  // The values of the holes by piece, and the size of the output.
  size_t resolve(const Bindings& bindings, const HoleValue** values) const;
  void render_pieces(TokenBuilder& out, const Bindings& bindings, const HoleValue* const* values,
                     bool nested) const;
  void add_piece(uint32_t begin, uint32_t end, std::string_view hole);

  TokenStream tokens_;
  Piece pieces_[kMaxPieces];
  size_t piece_count_ = 0;
};

}  // namespace varn
