// Token tests shared by the item, generics, path and type parsers.
#include "parse_items_shared.h"

#include <initializer_list>
#include <string_view>

namespace varn {

namespace {

// Strict and reserved keywords of the 2018 and 2021 editions, less the path
// keywords and `dyn` (see the header); `gen`, reserved only from 2024 on, is
// still a common field name. Grouped by length: the parser asks this of
// nearly every identifier, several times, so one length test rejects most.
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (w[0] == word[0] && w == word) return true;
  return false;
}

bool is_reserved(std::string_view word) {
  switch (word.size()) {
    case 1: return is_one_of(word, {"_"});
    case 2: return is_one_of(word, {"as", "do", "fn", "if", "in"});
    case 3: return is_one_of(word, {"box", "for", "let", "mod", "mut", "pub", "ref", "try", "use"});
    case 4: return is_one_of(word, {"else", "enum", "impl", "loop", "move", "priv", "true", "type"});
    case 5:
      return is_one_of(word, {"async", "await", "break", "const", "false", "final", "macro", "match",
                              "trait", "where", "while", "yield"});
    case 6: return is_one_of(word, {"become", "extern", "return", "static", "struct", "typeof", "unsafe"});
    case 7: return is_one_of(word, {"unsized", "virtual"});
    case 8: return is_one_of(word, {"abstract", "continue", "override"});
    default: return false;
  }
}

}  // namespace

bool is_reserved_word(const Token& t) {
  if (t.kind != TokenKind::Ident || t.raw) return false;
  return is_reserved(t.text);
}

bool is_name(const Token& t) { return t.kind == TokenKind::Ident && !is_reserved_word(t); }

bool peek_path_sep(const Parser& p, size_t ahead) {
  const Token& first = p.peek(ahead);
  return first.is_punct(':') && first.spacing == Spacing::Joint && p.peek_punct(':', ahead + 1);
}

bool peek_single_colon(const Parser& p, size_t ahead) {
  return p.peek_punct(':', ahead) && !peek_path_sep(p, ahead);
}

bool peek_path_start(const Parser& p, size_t ahead) {
  return peek_path_sep(p, ahead) || is_name(p.peek(ahead));
}

bool peek_type_start(const Parser& p) {
  const Token& t = p.peek();
  if (t.kind == TokenKind::Open) return t.delimiter != Delimiter::Brace;
  if (t.is_punct('!') || t.is_punct('*') || t.is_punct('&') || t.is_punct('<') || t.is_punct('_'))
    return true;
  for (const char* word : {"_", "fn", "unsafe", "extern", "for", "impl"})
    if (t.is_ident(word)) return true;
  return peek_path_start(p);
}

bool peek_bound_start(const Parser& p, size_t ahead) {
  if (p.peek_lifetime(ahead) || p.peek_open(Delimiter::Paren, ahead)) return true;
  if (p.peek_open(Delimiter::None, ahead)) return true;  // a macro's path fragment
  const Token& t = p.peek(ahead);
  if (t.is_punct('?') || t.is_punct('~') || t.is_punct('!')) return true;
  for (const char* word : {"for", "const", "async"})
    if (t.is_ident(word)) return true;
  if (t.is_ident("use")) return p.peek_punct('<', ahead + 1);
  return peek_path_start(p, ahead);
}

}  // namespace varn
