// Output templates written as Rust source text with `$name` holes.
//
// A template is lexed once; all its tokens carry the call-site span, and
// its punctuation follows the output convention: in `::`, `->` and `=>` the
// first character is joined to the second, the apostrophe of a lifetime is
// joined to its name, and every other character stands alone. A hole takes
// what its writer adds, as it is, spans included.
//
// The hole names are the ones of holes.h, resolved when the template is
// built: a mistyped one is an internal error the first time its shape is
// derived, which a test does for every template.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "derive/holes.h"
#include "derive/token_builder.h"
#include "syntax/token.h"

namespace varn {

#define VARN_HOLE_ENUMERATOR(kind, name) kind,
enum class Hole : uint8_t { VARN_HOLES(VARN_HOLE_ENUMERATOR) };
#undef VARN_HOLE_ENUMERATOR

// What fills the holes of a render: one function for every hole it knows.
class HoleWriter {
 public:
  // Appends the hole's tokens; panics (an internal error) for a hole this
  // writer does not fill.
  virtual void write(Hole hole, TokenBuilder& out) const = 0;
  // About how many tokens `write` adds, so that the output is sized once.
  virtual size_t size(Hole hole) const = 0;

 protected:
  ~HoleWriter() = default;
  // A template of this writer's shape holds a hole of another's.
  [[noreturn]] static void not_filled();
};

class OutputTemplate {
 public:
  // Panics (an internal error) if the text holds what a template may not.
  explicit OutputTemplate(std::string_view source);

  // Appends the template to `out`, every hole filled by `writer`, after
  // making room for all of it.
  void render(TokenBuilder& out, const HoleWriter& writer) const;
  // The same without making room: for a template rendered inside another.
  void write(TokenBuilder& out, const HoleWriter& writer) const;
  // About how many tokens a render adds: the text and what the holes add.
  size_t size(const HoleWriter& writer) const;

 private:
  // The template between two holes, then the hole that follows it (none
  // after the last run).
  struct Piece {
    uint32_t begin, end;
    Hole hole;
    bool has_hole;
  };
  static constexpr size_t kMaxPieces = 32;
  void add_piece(uint32_t begin, uint32_t end, std::string_view hole);

  TokenStream tokens_;
  Piece pieces_[kMaxPieces];
  size_t piece_count_ = 0;
};

}  // namespace varn
