// Token tests shared by the item, generics, path and type parsers.
#include "syntax/parse_items_shared.h"

#include <string_view>

namespace varn {

namespace {

// The strict and reserved keywords of every edition, less the path keywords
// (see the header). Those the 2018 edition added (`async`, `await`, `dyn`,
// `try`) name types, fields and bindings in 2015 code, which the compiler
// hands over as identifiers; where they are keywords, the tokens after them
// tell (`async {`, `try {`, `x.await`, `dyn Trait`). `gen`, reserved only
// from 2024 on, is still a common field name. By length and first letter:
// the parser asks this of nearly every identifier, several times, and then
// compares at most three words of known length.
bool is_reserved(std::string_view word) {
  switch (word.size()) {
    case 1:
      switch (word[0]) {
        case '_': return word == "_";
      }
      return false;
    case 2:
      switch (word[0]) {
        case 'a': return word == "as";
        case 'd': return word == "do";
        case 'f': return word == "fn";
        case 'i': return word == "if" || word == "in";
      }
      return false;
    case 3:
      switch (word[0]) {
        case 'b': return word == "box";
        case 'f': return word == "for";
        case 'l': return word == "let";
        case 'm': return word == "mod" || word == "mut";
        case 'p': return word == "pub";
        case 'r': return word == "ref";
        case 'u': return word == "use";
      }
      return false;
    case 4:
      switch (word[0]) {
        case 'e': return word == "else" || word == "enum";
        case 'i': return word == "impl";
        case 'l': return word == "loop";
        case 'm': return word == "move";
        case 'p': return word == "priv";
        case 't': return word == "true" || word == "type";
      }
      return false;
    case 5:
      switch (word[0]) {
        case 'b': return word == "break";
        case 'c': return word == "const";
        case 'f': return word == "false" || word == "final";
        case 'm': return word == "macro" || word == "match";
        case 't': return word == "trait";
        case 'w': return word == "where" || word == "while";
        case 'y': return word == "yield";
      }
      return false;
    case 6:
      switch (word[0]) {
        case 'b': return word == "become";
        case 'e': return word == "extern";
        case 'r': return word == "return";
        case 's': return word == "static" || word == "struct";
        case 't': return word == "typeof";
        case 'u': return word == "unsafe";
      }
      return false;
    case 7:
      switch (word[0]) {
        case 'u': return word == "unsized";
        case 'v': return word == "virtual";
      }
      return false;
    case 8:
      switch (word[0]) {
        case 'a': return word == "abstract";
        case 'c': return word == "continue";
        case 'o': return word == "override";
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool is_reserved_word(const Token& t) {
  if (t.kind != TokenKind::Ident || t.raw) return false;
  return is_reserved(t.text);
}

bool is_name(const Token& t) { return t.kind == TokenKind::Ident && !is_reserved_word(t); }

bool peek_single_colon(const Parser& p, size_t ahead) {
  return p.peek_punct(':', ahead) && !peek_path_sep(p, ahead);
}

bool peek_path_start(const Parser& p, size_t ahead) {
  return peek_path_sep(p, ahead) || is_name(p.peek(ahead));
}

bool peek_type_start(const Parser& p) {
  const Token& t = p.peek();
  if (t.kind == TokenKind::Open) return t.delimiter != Delimiter::Brace;
  if (t.is_punct('!') || t.is_punct('*') || t.is_punct('&') || t.is_punct('<') || t.is_punct('_') ||
      t.is_punct('?'))
    return true;
  for (const char* word : {"_", "fn", "unsafe", "extern", "for", "impl"})
    if (t.is_ident(word)) return true;
  return peek_path_start(p);
}

bool peek_lifetime_then_plus(const Parser& p) {
  if (!p.peek_lifetime()) return false;
  // A macro's lifetime fragment is one invisible group; a written lifetime,
  // an apostrophe and an identifier.
  return p.peek_punct('+', p.peek_open(Delimiter::None) ? 1 : 2);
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
