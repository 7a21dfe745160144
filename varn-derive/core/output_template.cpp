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
      ts[i + 1].spacing = Spacing::Alone;
      ts[i + 1].span = Span::call_site();
      ++i;
      continue;
    }
    t.spacing = Spacing::Alone;
  }
}

void OutputTemplate::render(TokenBuilder& out, const std::vector<Binding>& bindings) const {
  const std::vector<Token>& ts = tokens_.tokens;
  // The output's size is known: every hole's value counted once per use.
  size_t size = ts.size();
  for (size_t i = 0; i + 1 < ts.size(); ++i) {
    if (!(ts[i].is_punct('$') && ts[i + 1].kind == TokenKind::Ident)) continue;
    for (const Binding& b : bindings)
      if (b.first == ts[i + 1].text) size += b.second->size();
  }
  out.reserve(size);
  for (size_t i = 0; i < ts.size(); ++i) {
    if (!(ts[i].is_punct('$') && i + 1 < ts.size() && ts[i + 1].kind == TokenKind::Ident)) {
      out.push(ts[i]);
      continue;
    }
    const std::string& name = ts[++i].text;
    const TokenStream* value = nullptr;
    for (const Binding& b : bindings)
      if (b.first == name) value = b.second;
    if (value == nullptr) panic("internal error: output template hole without a value: $" + name);
    out.append(*value);
  }
}

}  // namespace varn
