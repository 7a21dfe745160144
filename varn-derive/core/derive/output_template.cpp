#include "derive/output_template.h"

#include <string>
#include <string_view>

#include "derive/panic.h"
#include "syntax/ident.h"

namespace varn {

namespace {

#define VARN_HOLE_NAME(kind, name) name,
constexpr std::string_view kHoleNames[] = {VARN_HOLES(VARN_HOLE_NAME)};
#undef VARN_HOLE_NAME

// The templates hold identifiers, punctuation, groups, lifetimes and
// `$hole`s, and nothing else: no literal, no comment, no raw identifier.
// So they are tokenized here, not by a lexer of the whole language.

bool is_punct_char(char c) {
  for (const char p : std::string_view("!#%&*+,-./:;<=>?@^|~'"))
    if (c == p) return true;
  return false;
}

// The output convention: the apostrophe of a lifetime is joined to its
// name, the first character of `::`, `->` and `=>` to the second, and every
// other character stands alone.
bool joins_next(std::string_view s, size_t i) {
  if (s[i] == '\'') return true;
  if (i + 1 >= s.size()) return false;
  const char x = s[i], y = s[i + 1];
  return (x == ':' && y == ':') || (x == '-' && y == '>') || (x == '=' && y == '>');
}

}  // namespace

void HoleWriter::not_filled() { panic("internal error: an output template hole this shape does not fill"); }

void OutputTemplate::add_piece(uint32_t begin, uint32_t end, std::string_view hole) {
  if (piece_count_ == kMaxPieces) panic("internal error: output template with too many holes");
  size_t index = 0;
  while (!hole.empty() && index < sizeof kHoleNames / sizeof kHoleNames[0] && kHoleNames[index] != hole) ++index;
  if (!hole.empty() && index == sizeof kHoleNames / sizeof kHoleNames[0])
    panic("internal error: output template hole not in holes.h: $" + std::string(hole));
  pieces_[piece_count_++] = Piece{begin, end, static_cast<Hole>(index), !hole.empty()};
}

OutputTemplate::OutputTemplate(std::string_view source) {
  TokenBuilder out;
  std::string closers;  // of the groups open, innermost last
  uint32_t run_begin = 0;
  size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (is_ident_continue(c) || c == '$') {
      size_t end = i + 1;
      while (end < source.size() && is_ident_continue(source[end])) ++end;
      const std::string_view word = source.substr(c == '$' ? i + 1 : i, end - i - (c == '$'));
      if (word.empty() || (word[0] >= '0' && word[0] <= '9'))
        panic("internal error: output template holds a number or a bare `$`");
      if (c == '$') {
        // Split at the holes once, so that rendering only copies runs.
        const auto at = static_cast<uint32_t>(out.size());
        add_piece(run_begin, at, word);
        run_begin = at;
      } else {
        out.ident(word);
      }
      i = end;
      continue;
    }
    const size_t group = std::string_view("([{").find(c);
    if (group != std::string_view::npos) {
      out.open(group == 0 ? Delimiter::Paren : group == 1 ? Delimiter::Bracket : Delimiter::Brace);
      closers.push_back(")]}"[group]);
    } else if (c == ')' || c == ']' || c == '}') {
      if (closers.empty() || closers.back() != c) panic("internal error: output template groups do not balance");
      closers.pop_back();
      out.close();
    } else if (is_punct_char(c)) {
      // The second character of a joined pair stands alone.
      const bool second = i > 0 && c != '\'' && joins_next(source, i - 1) && source[i - 1] != '\'';
      out.punct(c, !second && joins_next(source, i) ? Spacing::Joint : Spacing::Alone, Span::call_site());
    } else {
      panic("internal error: output template holds a character it cannot tokenize");
    }
    ++i;
  }
  if (!closers.empty()) panic("internal error: output template groups do not balance");
  tokens_ = out.take();
  add_piece(run_begin, static_cast<uint32_t>(tokens_.size()), std::string_view());
}

void OutputTemplate::render(TokenBuilder& out, const HoleWriter& writer) const {
  out.reserve(size(writer));
  write(out, writer);
}

size_t OutputTemplate::size(const HoleWriter& writer) const {
  size_t size = 0;
  for (size_t i = 0; i < piece_count_; ++i) {
    const Piece& p = pieces_[i];
    size += p.end - p.begin;
    if (p.has_hole) size += writer.size(p.hole);
  }
  return size;
}

void OutputTemplate::write(TokenBuilder& out, const HoleWriter& writer) const {
  const Token* ts = tokens_.tokens.data();
  for (size_t i = 0; i < piece_count_; ++i) {
    const Piece& p = pieces_[i];
    out.push_all(ts + p.begin, ts + p.end);
    if (p.has_hole) writer.write(p.hole, out);
  }
}

}  // namespace varn
