#include "derive/output_template.h"

#include <string>
#include <string_view>

#include "derive/panic.h"

namespace varn {

namespace {

// The templates hold identifiers, punctuation, groups, lifetimes and
// `$hole`s, and nothing else: no literal, no comment, no raw identifier.
// So they are tokenized here, not by a lexer of the whole language.
bool is_word_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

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

void Bindings::bind(std::string_view name, HoleValue value) {
  if (count_ == kMax) panic("internal error: too many output template bindings");
  names_[count_] = name;
  values_[count_] = value;
  ++count_;
}

const HoleValue& Bindings::operator[](std::string_view name) const {
  for (size_t i = count_; i-- > 0;)
    if (names_[i] == name) return values_[i];
  panic("internal error: output template hole without a value: $" + std::string(name));
}

void OutputTemplate::add_piece(uint32_t begin, uint32_t end, std::string_view hole) {
  if (piece_count_ == kMaxPieces) panic("internal error: output template with too many holes");
  pieces_[piece_count_++] = Piece{begin, end, hole};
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
    if (is_word_char(c) || c == '$') {
      size_t end = i + 1;
      while (end < source.size() && is_word_char(source[end])) ++end;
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

void OutputTemplate::render(TokenBuilder& out, const Bindings& bindings, size_t writers_size) const {
  const HoleValue* values[kMaxPieces];
  out.reserve(resolve(bindings, values) + writers_size);
  render_pieces(out, bindings, values, false);
}

size_t OutputTemplate::resolve(const Bindings& bindings, const HoleValue** values) const {
  // The size: every hole's value counted once per use, a nested template
  // by its own text and the values of its holes (it may hold no template).
  size_t size = 0;
  for (size_t i = 0; i < piece_count_; ++i) {
    const Piece& p = pieces_[i];
    size += p.end - p.begin;
    if (p.hole.empty()) continue;
    const HoleValue& v = bindings[p.hole];
    values[i] = &v;
    if (v.nested == nullptr) {
      size += v.size;
      continue;
    }
    size += v.nested->tokens_.size();
    for (size_t j = 0; j < v.nested->piece_count_; ++j)
      if (!v.nested->pieces_[j].hole.empty()) size += bindings[v.nested->pieces_[j].hole].size;
  }
  return size;
}

void OutputTemplate::render_pieces(TokenBuilder& out, const Bindings& bindings, const HoleValue* const* values,
                                   bool nested) const {
  const Token* ts = tokens_.tokens.data();
  for (size_t i = 0; i < piece_count_; ++i) {
    const Piece& p = pieces_[i];
    out.push_all(ts + p.begin, ts + p.end);
    if (p.hole.empty()) continue;
    const HoleValue& v = *values[i];
    if (v.nested != nullptr) {
      // One level only, so that no binding can make rendering recurse.
      if (nested) panic("internal error: output template nested twice: $" + std::string(p.hole));
      const HoleValue* inner[kMaxPieces];
      v.nested->resolve(bindings, inner);
      v.nested->render_pieces(out, bindings, inner, true);
    } else if (v.write != nullptr) {
      v.write(v.state, out);
    }
  }
}

}  // namespace varn
