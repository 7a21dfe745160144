/*
 * Rebuilds a subtree bottom-up: tokens go straight to the output, while finished children wait on
 * one shared pending stack until end_node moves them out. Each begin_node needs a matching
 * end_node, since starts_ remembers where an open node's children begin. Groups are linked last,
 * once the tokens have their final positions.
 */
#include "tooling/rewrite.h"

#include "tooling/token_text.h"

namespace varn {

Tree Rewrite::run(NodeId n) {
  out_ = Tree{};
  pending_.clear();
  starts_.clear();
  // The copy has about as many tokens as the subtree.
  out_.tokens.tokens.reserve(source_.last_token(n) - source_.first_token(n) + 1);
  rewrite(n);
  out_.root = pending_.back().as_node();
  link_groups(out_.tokens);
  return std::move(out_);
}

void Rewrite::rewrite(NodeId n) {
  switch (source_.kind(n)) {
#define VARN_NODE(Name)   \
  case NodeKind::Name:    \
    rewrite_##Name(n);    \
    return;
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
  }
}

void Rewrite::copy(NodeId n) {
  begin_node();
  for (const Element* e = source_.begin(n); e != source_.end(n); ++e) {
    if (e->is_node())
      rewrite(e->as_node());
    else
      emit_token(source_.token(e->as_token()));
  }
  end_node(source_.kind(n));
}

void Rewrite::begin_node() { starts_.push_back(pending_.size()); }

void Rewrite::emit_token(Token t) {
  pending_.push_back(Element::token(static_cast<TokenIndex>(out_.tokens.tokens.size())));
  out_.tokens.tokens.push_back(std::move(t));
}

void Rewrite::end_node(NodeKind kind) {
  size_t start = starts_.back();
  starts_.pop_back();
  Node node{kind, static_cast<uint32_t>(out_.elements.size()),
            static_cast<uint32_t>(pending_.size() - start)};
  // Nested nodes have already shrunk to one element each, so with start 2 and five pending, the
  // last three move out and one node element replaces them.
  out_.elements.insert(out_.elements.end(), pending_.begin() + start, pending_.end());
  pending_.resize(start);
  NodeId id{static_cast<uint32_t>(out_.nodes.size())};
  out_.nodes.push_back(node);
  pending_.push_back(Element::node(id));
}

}  // namespace varn
