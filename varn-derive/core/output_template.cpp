/*
 * Turns Rust source text with `$name` holes into tokens that can be appended many times over. The
 * constructor lexes the text, settles spans and spacing, and cuts the tokens into pieces, each a
 * run up to a hole or the end. Rendering first resolves the holes to their bound values, then
 * appends runs and values in order. Both passes index the value array by piece.
 */
#include "output_template.h"

#include <variant>

#include "lexer.h"
#include "panic.h"

namespace varn {

namespace {

bool is_joined_pair(const Token& a, const Token& b) {
  if (a.kind != TokenKind::Punct || b.kind != TokenKind::Punct || a.spacing != Spacing::Joint)
    return false;
  char x = a.text[0], y = b.text[0];
  return (x == ':' && y == ':') || (x == '-' && y == '>') || (x == '=' && y == '>');
}

// A `$` that is last or stands before anything but an identifier is no hole and is output as an
// ordinary token.
bool is_hole(const std::vector<Token>& ts, size_t i) {
  return ts[i].is_punct('$') && i + 1 < ts.size() && ts[i + 1].kind == TokenKind::Ident;
}

const HoleValue& value_of(const std::vector<OutputTemplate::Binding>& bindings, const std::string& name) {
  // The last binding of a name wins.
  for (auto b = bindings.rbegin(); b != bindings.rend(); ++b)
    if (b->first == name) return b->second;
  panic("internal error: output template hole without a value: $" + name);
}

}  // namespace

OutputTemplate::OutputTemplate(std::string_view source) {
  auto lexed = lex(source);
  if (auto* error = std::get_if<LexError>(&lexed))
    panic("internal error: output template does not lex: " + error->message);
  tokens_ = std::move(std::get<Lexed>(lexed).tokens);
  std::vector<Token>& ts = tokens_.tokens;
  for (size_t i = 0; i < ts.size(); ++i) {
    Token& t = ts[i];
    t.span = Span::call_site();
    if (t.kind != TokenKind::Punct || t.is_punct('\'')) continue;
    if (i + 1 < ts.size() && is_joined_pair(t, ts[i + 1])) {
      // The second character may be lexed as joined to what follows, as in `::<`, yet it must
      // stand alone.
      ts[i + 1].spacing = Spacing::Alone;
      ts[i + 1].span = Span::call_site();
      ++i;
      continue;
    }
    t.spacing = Spacing::Alone;
  }
  // Split once at the holes, so that rendering only copies runs.
  uint32_t begin = 0;
  for (uint32_t i = 0; i < ts.size(); ++i) {
    if (!is_hole(ts, i)) continue;
    // For `a $x b` this stores {0, 1, "x"} and the closing piece is {3, 4, ""}, so neither run
    // holds the `$` or the name.
    pieces_.push_back(Piece{begin, i, ts[i + 1].text});
    begin = i + 2;
    ++i;
  }
  pieces_.push_back(Piece{begin, static_cast<uint32_t>(ts.size()), std::string()});
  // The closing piece counts too, leaving room for kMaxHoles - 1 holes; the fixed arrays indexed
  // by piece rely on this limit.
  if (pieces_.size() > kMaxHoles) panic("internal error: output template with too many holes");
}

void OutputTemplate::render(TokenBuilder& out, const std::vector<Binding>& bindings,
                            size_t writers_size) const {
  const HoleValue* values[kMaxHoles];
  out.reserve(resolve(bindings, values) + writers_size);
  render_pieces(out, bindings, values, false);
}

size_t OutputTemplate::resolve(const std::vector<Binding>& bindings, const HoleValue** values) const {
  // The size: every hole's value counted once per use, a nested template
  // by its own text.
  size_t size = 0;
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    size += p.end - p.begin;
    // The entry of a piece without a hole stays unset, so render_pieces makes the same test before
    // reading it.
    if (p.hole.empty()) continue;
    const HoleValue& v = value_of(bindings, p.hole);
    values[i] = &v;
    if (v.tokens() != nullptr) size += v.tokens()->size();
    if (v.nested() != nullptr) size += v.nested()->tokens_.size();
    size += v.writer_size();
  }
  return size;
}

void OutputTemplate::render_pieces(TokenBuilder& out, const std::vector<Binding>& bindings,
                                   const HoleValue* const* values, bool nested) const {
  const Token* ts = tokens_.tokens.data();
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const Piece& p = pieces_[i];
    out.push_all(ts + p.begin, ts + p.end);
    if (p.hole.empty()) continue;
    const HoleValue& v = *values[i];
    if (v.tokens() != nullptr) {
      out.append(*v.tokens());
    } else if (v.nested() != nullptr) {
      // One level only, so that no binding can make rendering recurse.
      if (nested) panic("internal error: output template nested twice: $" + p.hole);
      const HoleValue* inner[kMaxHoles];
      // Inner holes draw on the same bindings; the call is needed to fill `inner`, and the size it
      // returns is dropped.
      v.nested()->resolve(bindings, inner);
      v.nested()->render_pieces(out, bindings, inner, true);
    } else {
      v.write(out);
    }
  }
}

}  // namespace varn
