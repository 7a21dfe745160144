#include "walk.h"

namespace varn {

void Visit::visit(NodeId n) {
  switch (tree_.kind(n)) {
#define VARN_NODE(Name)   \
  case NodeKind::Name:    \
    visit_##Name(n);      \
    return;
#include "syntax_kinds.def"
#undef VARN_NODE
  }
}

void Visit::walk(NodeId n) {
  // The bounds read once: a step is a call the compiler cannot see through,
  // so it would reload them after each one, though no visit changes a tree.
  const Element* const end = tree_.end(n);
  for (const Element* e = tree_.begin(n); e != end; ++e)
    if (e->is_node()) visit(e->as_node());
}

Tree Rewrite::run(NodeId n) {
  out_ = Tree{};
  pending_.clear();
  starts_.clear();
  // The copy has about as many tokens as the subtree.
  out_.tokens.tokens.reserve(source_.last_token(n) - source_.first_token(n) + 1);
  rewrite(n);
  out_.root = pending_.back().as_node();
  out_.tokens.link_groups();
  return std::move(out_);
}

void Rewrite::rewrite(NodeId n) {
  switch (source_.kind(n)) {
#define VARN_NODE(Name)   \
  case NodeKind::Name:    \
    rewrite_##Name(n);    \
    return;
#include "syntax_kinds.def"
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
  out_.elements.insert(out_.elements.end(), pending_.begin() + start, pending_.end());
  pending_.resize(start);
  NodeId id{static_cast<uint32_t>(out_.nodes.size())};
  out_.nodes.push_back(node);
  pending_.push_back(Element::node(id));
}

}  // namespace varn
