/*
 * Prints, compares, links and extracts token streams. The functions share no state and work on
 * flat token vectors, where a group is an Open and a Close holding each other's index. Such an
 * index is a position in one particular vector, so render_node assigns new ones to the tokens it
 * copies.
 */
#include "tooling/token_text.h"

#include "syntax/small_stack.h"

namespace varn {

bool link_groups(TokenStream& s) {
  std::vector<Token>& tokens = s.tokens;
  std::vector<uint32_t> open;
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::Open) {
      open.push_back(i);
    } else if (t.kind == TokenKind::Close) {
      // Groups must nest, so a Close can only match the innermost Open: `( [ )` fails at `)`
      // because `[` is on top. Partners written before a failure stay in the stream.
      if (open.empty() || tokens[open.back()].delimiter != t.delimiter) return false;
      t.partner = TokenIndex(open.back());
      tokens[open.back()].partner = TokenIndex(i);
      open.pop_back();
    }
  }
  // An index left here is an Open that was never closed.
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
        // `-` joint, `>` alone and `T` come out as `-> T`: only the joint punct suppresses the
        // space after it.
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
    // Partner indexes are not compared, so linked and unlinked copies of a stream can be equal.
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
  // The tree's elements in source order, on an explicit stack: the walk
  // never recurses, whatever the depth of the tree.
  struct Frame {
    const Element* next;
    const Element* end;
  };
  SmallStack<Frame, 16> frames;
  frames.push({tree.begin(n), tree.end(n)});
  // Each group's Open and Close are relinked as they land in `out`.
  SmallStack<uint32_t, 16> open;
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next == f.end) {
      frames.pop();
      continue;
    }
    // Advanced before the child is pushed, so that the parent resumes after that child once its
    // frame is popped.
    const Element e = *f.next++;
    if (e.is_node()) {
      frames.push({tree.begin(e.as_node()), tree.end(e.as_node())});
      continue;
    }
    const auto at = static_cast<uint32_t>(out.tokens.size());
    out.tokens.push_back(tree.token(e.as_token()));
    Token& t = out.tokens.back();
    if (t.kind == TokenKind::Open) {
      open.push(at);
    } else if (t.kind == TokenKind::Close && !open.empty()) {
      // Overwrites the copied partner, which counted from the start of the tree's own tokens.
      t.partner = TokenIndex(open.back());
      out.tokens[open.back()].partner = TokenIndex(at);
      open.pop();
    }
  }
  return out;
}

}  // namespace varn
