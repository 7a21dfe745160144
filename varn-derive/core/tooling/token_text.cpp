#include "tooling/token_text.h"

namespace varn {

bool link_groups(TokenStream& s) {
  std::vector<Token>& tokens = s.tokens;
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::Open) {
      open.push_back(i);
    } else if (t.kind == TokenKind::Close) {
      if (open.empty() || tokens[open.back()].delimiter != t.delimiter) return false;
      t.partner = TokenIndex(open.back());
      tokens[open.back()].partner = TokenIndex(i);
      open.pop_back();
    }
  }
  return open.empty();
}

std::string to_source_text(const Token* begin, const Token* end) {
  std::string out;
  bool glue = true;  // no space before the next token
  for (const Token* t = begin; t != end; ++t) {
    if (!glue) out += ' ';
    glue = false;
    switch (t->kind) {
      case TokenKind::Ident:
        if (t->raw) out += "r#";
        out += t->text;
        break;
      case TokenKind::Punct:
        out += t->text;
        glue = t->spacing == Spacing::Joint;
        break;
      case TokenKind::Literal:
        out += t->text;
        break;
      case TokenKind::Open:
        out += delimiter_open_text(t->delimiter);
        break;
      case TokenKind::Close:
        out += delimiter_close_text(t->delimiter);
        break;
      case TokenKind::End:
        break;
    }
  }
  return out;
}

bool same_tokens(const TokenStream& a, const TokenStream& b, bool with_spans) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind != y.kind || x.text != y.text || x.raw != y.raw) return false;
    if ((x.kind == TokenKind::Open || x.kind == TokenKind::Close) && x.delimiter != y.delimiter)
      return false;
    if (x.kind == TokenKind::Punct && x.spacing != y.spacing) return false;
    if (with_spans && x.span != y.span) return false;
  }
  return true;
}

TokenStream render_node(const Tree& tree, NodeId n) {
  TokenStream out;
  // Each group's Open and Close are relinked as they land in `out`.
  SmallStack<uint32_t, 16> open;
  for (TokenWalk walk(tree, n); const Token* token = walk.next();) {
    const auto at = static_cast<uint32_t>(out.tokens.size());
    out.tokens.push_back(*token);
    Token& t = out.tokens.back();
    if (t.kind == TokenKind::Open) {
      open.push(at);
    } else if (t.kind == TokenKind::Close && !open.empty()) {
      t.partner = TokenIndex(open.back());
      out.tokens[open.back()].partner = TokenIndex(at);
      open.pop();
    }
  }
  return out;
}

}  // namespace varn
