#include "derive/attributes.h"

#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_cfg_attribute(const Tree& tree, NodeId attribute) { return AttributeView(tree, attribute).is_named("cfg"); }

enum class Level : uint8_t { None, Allow, Stricter, Expect };

Level lint_level(const Tree& tree, NodeId attribute) {
  const AttributeView view(tree, attribute);
  if (!view.list_args()) return Level::None;  // `#[allow]` alone sets nothing
  if (view.is_named("allow")) return Level::Allow;
  if (view.is_named("expect")) return Level::Expect;
  if (view.is_named("warn") || view.is_named("deny") || view.is_named("forbid")) return Level::Stricter;
  return Level::None;
}

// Past the node's leading Attribute children.
const Element* attributes_end(const Tree& tree, NodeId n) {
  const Element* e = tree.begin(n);
  while (e != tree.end(n) && e->is_node() && tree.kind(e->as_node()) == NodeKind::Attribute) ++e;
  return e;
}

// The node's attributes, in order, for a range-for.
struct Attributes {
  const Element* first;
  const Element* last;
  const Element* begin() const { return first; }
  const Element* end() const { return last; }
};
Attributes attributes_of(const Tree& tree, NodeId n) { return Attributes{tree.begin(n), attributes_end(tree, n)}; }

bool is_lint_attribute(const Tree& tree, NodeId attribute) { return lint_level(tree, attribute) != Level::None; }

// The tokens of the attributes on the node that `is_counted` takes.
size_t attribute_tokens(const Tree& tree, NodeId n, bool (*is_counted)(const Tree&, NodeId)) {
  size_t count = 0;
  for (const Element& e : attributes_of(tree, n))
    if (is_counted(tree, e.as_node())) count += tree.last_token(e.as_node()) - tree.first_token(e.as_node()) + 1;
  return count;
}

}  // namespace

bool is_helper_attribute(const Tree& tree, NodeId attribute) { return AttributeView(tree, attribute).is_named("varn"); }

bool is_repr_packed(const Tree& tree, NodeId attribute) {
  const AttributeView view(tree, attribute);
  if (!view.is_named("repr")) return false;
  const std::optional<TokenRange> args = view.list_args();
  if (!args) return false;
  // `packed` or `packed(N)` among the list's items.
  for (TokenIndex at = args->begin; at < args->end; ++at) {
    const Token& t = tree.token(at);
    if (t.is_ident("packed")) return true;
    if (t.kind == TokenKind::Open) at = t.partner;
  }
  return false;
}

bool has_cfg_attribute(const Tree& tree, NodeId n) {
  for (const Element& e : attributes_of(tree, n))
    if (is_cfg_attribute(tree, e.as_node())) return true;
  return false;
}

void append_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (const Element& e : attributes_of(tree, n))
    if (is_cfg_attribute(tree, e.as_node()))
      out.copy(tree, tree.first_token(e.as_node()), tree.last_token(e.as_node()) + 1);
}

size_t cfg_attribute_tokens(const Tree& tree, NodeId n) { return attribute_tokens(tree, n, is_cfg_attribute); }

void append_lint_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (const Element& e : attributes_of(tree, n)) {
    const NodeId attribute = e.as_node();
    const Level level = lint_level(tree, attribute);
    if (level == Level::None) continue;
    const TokenIndex first = tree.first_token(attribute), last = tree.last_token(attribute);
    if (level != Level::Expect) {
      out.copy(tree, first, last + 1);
      continue;
    }
    // `#[expect(…)]` as `#[allow(…)]`: the path's one token made anew, at
    // its place.
    const TokenIndex name = *PathView(tree, AttributeView(tree, attribute).path()).single_name();
    out.copy(tree, first, name);
    out.ident("allow", tree.token(name).span);
    out.copy(tree, name + 1, last + 1);
  }
}

size_t lint_attribute_tokens(const Tree& tree, NodeId n) { return attribute_tokens(tree, n, is_lint_attribute); }

namespace {

// The lint paths that the `#[allow]`s and `#[expect]`s on a node name, one
// after another, a `reason = "…"` left out.
class AllowedNames {
 public:
  AllowedNames(const Tree& tree, NodeId n) : tree_(tree), attribute_(tree.begin(n)), end_(attributes_end(tree, n)) {}

  // The next name's tokens, [begin, end); false past the last.
  bool next(TokenIndex& begin, TokenIndex& end) {
    for (;;) {
      if (at_ > args_end_) {  // on to the next list
        for (; attribute_ != end_; ++attribute_) {
          const Level level = lint_level(tree_, attribute_->as_node());
          if (level == Level::Allow || level == Level::Expect) break;
        }
        if (attribute_ == end_) return false;
        const TokenRange args = *AttributeView(tree_, (attribute_++)->as_node()).list_args();
        at_ = args.begin;
        args_end_ = args.end;
      }
      // The list's items end at a `,` or at its `)`.
      begin = at_;
      while (at_ != args_end_ && !tree_.token(at_).is_punct(',')) {
        const Token& t = tree_.token(at_);
        at_ = (t.kind == TokenKind::Open ? t.partner : at_) + 1;
      }
      end = at_;
      at_ = at_ + 1;
      if (begin != end && !tree_.token(begin).is_ident("reason")) return true;
    }
  }

 private:
  const Tree& tree_;
  const Element* attribute_;
  const Element* end_;
  TokenIndex at_ = TokenIndex(1), args_end_ = TokenIndex(0);
};

bool same_tokens(const Tree& tree, TokenIndex a, TokenIndex a_end, TokenIndex b, TokenIndex b_end) {
  if (a_end - a != b_end - b) return false;
  for (; a != a_end; ++a, ++b)
    if (tree.token(a).text != tree.token(b).text || tree.token(a).raw != tree.token(b).raw) return false;
  return true;
}

// True when one of the nodes' allowances names [begin, end) at tokens
// before `before`.
bool named_before(const Tree& tree, NodeId n, TokenIndex begin, TokenIndex end, TokenIndex before) {
  AllowedNames names(tree, n);
  for (TokenIndex b, e; names.next(b, e) && b < before;)
    if (same_tokens(tree, b, e, begin, end)) return true;
  return false;
}

}  // namespace

void append_merged_allowances(const Tree& tree, NodeId item, const std::vector<NodeId>& nodes, TokenBuilder& out) {
  bool first = true;
  for (NodeId n : nodes) {
    AllowedNames names(tree, n);
    for (TokenIndex begin, end; names.next(begin, end);) {
      // Once each: not on the item, and not before on one of the nodes.
      bool repeated = named_before(tree, item, begin, end, TokenIndex(UINT32_MAX));
      for (size_t i = 0; !repeated && i < nodes.size(); ++i)
        repeated = named_before(tree, nodes[i], begin, end, begin);
      if (repeated) continue;
      if (first) out.punct('#').open(Delimiter::Bracket).ident("allow").open(Delimiter::Paren);
      if (!first) out.punct(',');
      first = false;
      out.copy(tree, begin, end);
    }
  }
  if (!first) out.close().close();
}

}  // namespace varn
