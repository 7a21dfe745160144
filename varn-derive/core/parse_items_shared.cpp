// Token tests shared by the item, generics, path and type parsers.
#include "parse_items_shared.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace varn {

namespace {

// Strict and reserved keywords of the 2018 and 2021 editions, less the path
// keywords and `dyn` (see the header); `gen`, reserved only from 2024 on, is
// still a common field name. Sorted for binary search.
constexpr std::string_view kReserved[] = {
    "_",      "abstract", "as",     "async",  "await",   "become", "box",   "break",
    "const",  "continue", "do",     "else",   "enum",    "extern", "false", "final",
    "fn",     "for",      "if",     "impl",    "in",     "let",   "loop",
    "macro",  "match",    "mod",    "move",   "mut",     "override", "priv", "pub",
    "ref",    "return",   "static", "struct", "trait",   "true",   "try",   "type",
    "typeof", "unsafe",   "unsized", "use",   "virtual", "where",  "while", "yield",
};

}  // namespace

bool is_reserved_word(const Token& t) {
  if (t.kind != TokenKind::Ident || t.raw) return false;
  return std::binary_search(std::begin(kReserved), std::end(kReserved), std::string_view(t.text));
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
