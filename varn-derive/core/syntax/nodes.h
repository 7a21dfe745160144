// Typed views of the nodes that readers take apart: each a small value over
// (tree, node) that knows its kind's layout, so that no reader counts
// children or tokens by position. The parser builds these layouts; the
// layouts of the other kinds are in syntax_kinds.def. `⟦*x⟧*` is x inside
// any number of a macro fragment's invisible groups (syntax_kinds.def).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "syntax/syntax_tree.h"

namespace varn {

// The tokens [begin, end) of the tree.
struct TokenRange {
  TokenIndex begin;
  TokenIndex end;
  uint32_t size() const { return end - begin; }
};

class NodeView {
 public:
  NodeView(const Tree& tree, NodeId node) : tree_(&tree), node_(node) {}
  const Tree& tree() const { return *tree_; }
  NodeId node() const { return node_; }
  // Every token under the node.
  TokenRange tokens() const { return {tree_->first_token(node_), tree_->last_token(node_) + 1}; }

 protected:
  // The first child node of the kind, if any.
  std::optional<NodeId> child(NodeKind kind) const { return tree_->child_of_kind(node_, kind); }
  // The first child token that is this punctuation, and where it stands.
  const Element* punct(char c) const;
  // The child nodes after the element `from` (none when it is null).
  std::vector<NodeId> nodes_after(const Element* from, const Element* to) const;

  const Tree* tree_;
  NodeId node_;
};

// Lifetime: [T(Open none)] T(' joint) T(ident) [T(Close none)]: `'a`,
// `'static`, `'_`, `'r#a`; also loop labels. A lifetime fragment of a macro
// keeps its invisible group around the two tokens.
class LifetimeView : public NodeView {
 public:
  using NodeView::NodeView;
  // The identifier after the apostrophe, which comes right before it.
  TokenIndex name() const;
  TokenIndex apostrophe() const { return name() - 1; }
};

// LifetimeParam: N(Attribute)* N(Lifetime) [T(:) (N(Lifetime) [T(+)])*]
// TypeParam:     N(Attribute)* T(name) [T(:) bounds] [T(=) N(type)]
//   bounds: (bound [T(+)])*, bound is TraitBound | Lifetime | PreciseCapture
// ConstParam:    N(Attribute)* T(const) T(name) T(:) N(type) [T(=) N(expr)]
class GenericParamView : public NodeView {
 public:
  using NodeView::NodeView;
  NodeKind kind() const { return tree_->kind(node_); }
  std::vector<NodeId> attrs() const { return tree_->children_of_kind(node_, NodeKind::Attribute); }
  // The name as written; for a lifetime parameter, the identifier after
  // the apostrophe.
  TokenIndex name() const;
  // The `:` before the bounds, or before a const parameter's type.
  std::optional<TokenIndex> colon() const;
  // The bounds of a lifetime or type parameter (none for a const one).
  std::vector<NodeId> bounds() const;
  // The `=` before the default, and the default.
  std::optional<TokenIndex> equals() const;
  std::optional<NodeId> default_value() const;
};

// BoundLifetimes: T(for) T(<) (N(LifetimeParam) [T(,)])* T(>): the
// higher-ranked binder `for<...>`.
class BinderView : public NodeView {
 public:
  using NodeView::NodeView;
  // The `<`, after which a parameter may be added first.
  TokenIndex open() const { return tree_->first_token(node_) + 1; }
  std::vector<NodeId> params() const { return tree_->children_of_kind(node_, NodeKind::LifetimeParam); }
};

// LifetimePredicate: N(Lifetime) T(:) (N(Lifetime) [T(+)])*
// TypePredicate:     [N(BoundLifetimes)] N(type) T(:) bounds
class PredicateView : public NodeView {
 public:
  using NodeView::NodeView;
  std::optional<NodeId> binder() const { return child(NodeKind::BoundLifetimes); }
  // The lifetime or type the bounds are on.
  NodeId bounded() const;
  std::vector<NodeId> bounds() const;
};

// DeriveInput: its layout is at the kind, in syntax_kinds.def.
class ItemView : public NodeView {
 public:
  using NodeView::NodeView;
  // `struct`, `enum` or `union`: the node's first token of its own.
  TokenIndex keyword() const;
  // The type's name, which follows the keyword.
  TokenIndex name() const { return keyword() + 1; }
};

// Variant: N(Attribute)* [N(Visibility)] T(name) [N(FieldsNamed) | N(FieldsUnnamed)] [T(=) N(expr)]
class VariantView : public NodeView {
 public:
  using NodeView::NodeView;
  std::vector<NodeId> attrs() const { return tree_->children_of_kind(node_, NodeKind::Attribute); }
  // The variant's name: the node's first token of its own.
  TokenIndex name() const;
  // Its field list, FieldsNamed or FieldsUnnamed; none for a unit variant.
  std::optional<NodeId> fields() const;
};

// Field: N(Attribute)* [N(Visibility)] [T(unsafe)] [T(name) T(:)] N(type) [T(=) N(expr)]
//   (the name and colon only in a named field list)
class FieldView : public NodeView {
 public:
  using NodeView::NodeView;
  std::vector<NodeId> attrs() const { return tree_->children_of_kind(node_, NodeKind::Attribute); }
  // The name of a field of a named field list.
  std::optional<TokenIndex> name() const;
  NodeId type() const;
};

// Attribute: T(#) [T(!)] T([) ⟦*⟦*N(Path)⟧* args⟧* T(])
//   args: nothing | N(AttrList) | N(AttrNameValue) | N(Verbatim), the last
//   for any other tokens, which attribute macros may take (`#[inert <T>]`).
//   The groups are those of a meta fragment `#[$m]` (around the path and
//   arguments) or of a path fragment `#[$p(x)]` (around the path alone);
//   their tokens are children of the Attribute, like the Path and args.
// AttrList: T(Open) token* T(Close): the arguments, kept as unparsed tokens.
class AttributeView : public NodeView {
 public:
  using NodeView::NodeView;
  NodeId path() const { return *child(NodeKind::Path); }
  // True when the path is the one plain segment `name` (`#[cfg]`,
  // `#[varn]`; never `#[a::cfg]` or `#[r#cfg]`).
  bool is_named(std::string_view name) const;
  // The tokens inside the delimiters of list arguments `(…)`, `[…]`, `{…}`.
  std::optional<TokenRange> list_args() const;
};

// Path: [T(:) T(:)] N(PathSegment) (T(:) T(:) N(PathSegment))*
// PathSegment: T(ident) [[T(:) T(:)] N(AngleArgs) | N(ParenArgs)]
//   The ident may be a keyword segment: self, Self, super, crate.
class PathView : public NodeView {
 public:
  using NodeView::NodeView;
  bool leading_colons() const { return tree_->begin(node_)->is_token(); }
  std::vector<NodeId> segments() const { return tree_->children_of_kind(node_, NodeKind::PathSegment); }
  // The name of a path of one plain segment: no leading `::`, no arguments.
  std::optional<TokenIndex> single_name() const;
};

// TypePath: [N(QSelf) T(:) T(:)] N(Path)
//   With a qualified self the `::` after `>` belongs to this node and the
//   path holds the segments after it: `<T as Tr>::X` is QSelf, `::`, Path(X).
class TypePathView : public NodeView {
 public:
  using NodeView::NodeView;
  std::optional<NodeId> qself() const;
  PathView path() const { return PathView(*tree_, (tree_->end(node_) - 1)->as_node()); }
  // The name of a path of one plain segment without a qualified self.
  std::optional<TokenIndex> single_name() const;
};

// ExprClosure: [N(BoundLifetimes)] [T(const)] [T(static)] [T(async)] [T(move)]
//   T(|) (N(ClosureParam) [T(,)])* T(|) [N(ReturnType)] N(expr)
//   (`||` is two `|` tokens; with a ReturnType the body is an ExprBlock)
class ClosureView : public NodeView {
 public:
  using NodeView::NodeView;
  std::optional<NodeId> return_type() const { return child(NodeKind::ReturnType); }
  NodeId body() const { return (tree_->end(node_) - 1)->as_node(); }
};

// The readings of the layouts, inline: each unit compiles those it uses.

inline const Element* NodeView::punct(char c) const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token() && tree_->token(e->as_token()).is_punct(c)) return e;
  return nullptr;
}

inline std::vector<NodeId> NodeView::nodes_after(const Element* from, const Element* to) const {
  std::vector<NodeId> out;
  if (from == nullptr) return out;
  for (const Element* e = from + 1; e != to; ++e)
    if (e->is_node()) out.push_back(e->as_node());
  return out;
}

inline TokenIndex GenericParamView::name() const {
  if (kind() == NodeKind::LifetimeParam) return LifetimeView(*tree_, *child(NodeKind::Lifetime)).name();
  // A const parameter's first identifier is `const`.
  bool skip_const = kind() == NodeKind::ConstParam;
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e) {
    if (!e->is_token() || tree_->token(e->as_token()).kind != TokenKind::Ident) continue;
    if (!skip_const) return e->as_token();
    skip_const = false;
  }
  return tree_->first_token(node_);  // unreachable for a parsed parameter
}

inline std::optional<TokenIndex> GenericParamView::colon() const {
  const Element* colon = punct(':');
  if (colon == nullptr) return std::nullopt;
  return colon->as_token();
}

inline std::vector<NodeId> GenericParamView::bounds() const {
  if (kind() == NodeKind::ConstParam) return {};
  const Element* equals = punct('=');
  return nodes_after(punct(':'), equals != nullptr ? equals : tree_->end(node_));
}

inline std::optional<TokenIndex> GenericParamView::equals() const {
  const Element* equals = punct('=');
  if (equals == nullptr) return std::nullopt;
  return equals->as_token();
}

inline std::optional<NodeId> GenericParamView::default_value() const {
  std::vector<NodeId> after = nodes_after(punct('='), tree_->end(node_));
  if (after.empty()) return std::nullopt;
  return after.front();
}

inline NodeId PredicateView::bounded() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_node() && tree_->kind(e->as_node()) != NodeKind::BoundLifetimes) return e->as_node();
  return node_;  // unreachable for a parsed predicate
}

inline std::vector<NodeId> PredicateView::bounds() const { return nodes_after(punct(':'), tree_->end(node_)); }

inline std::optional<TokenIndex> FieldView::name() const {
  // The only identifier before the type but `unsafe`, and followed by `:`.
  const Element* const end = tree_->end(node_);
  for (const Element* e = tree_->begin(node_); e != end; ++e) {
    if (e->is_node()) {
      const NodeKind k = tree_->kind(e->as_node());
      if (k == NodeKind::Attribute || k == NodeKind::Visibility) continue;
      return std::nullopt;
    }
    const Token& t = tree_->token(e->as_token());
    if (t.kind != TokenKind::Ident || t.is_ident("unsafe")) continue;
    const Element* next = e + 1;
    if (next != end && next->is_token() && tree_->token(next->as_token()).is_punct(':'))
      return e->as_token();
  }
  return std::nullopt;
}

inline NodeId FieldView::type() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_node() && is_type_kind(tree_->kind(e->as_node()))) return e->as_node();
  return node_;  // unreachable for a parsed field
}

inline TokenIndex ItemView::keyword() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token()) return e->as_token();
  return tree_->first_token(node_);  // unreachable for a parsed input
}

inline TokenIndex VariantView::name() const {
  for (const Element *e = tree_->begin(node_), *end = tree_->end(node_); e != end; ++e)
    if (e->is_token()) return e->as_token();
  return tree_->first_token(node_);  // unreachable for a parsed variant
}

inline std::optional<NodeId> VariantView::fields() const {
  if (std::optional<NodeId> named = child(NodeKind::FieldsNamed)) return named;
  return child(NodeKind::FieldsUnnamed);
}

inline bool AttributeView::is_named(std::string_view name) const {
  const std::optional<TokenIndex> single = PathView(*tree_, path()).single_name();
  return single && tree_->token(*single).is_ident(name);
}

inline std::optional<TokenRange> AttributeView::list_args() const {
  std::optional<NodeId> list = child(NodeKind::AttrList);
  if (!list) return std::nullopt;
  return TokenRange{tree_->first_token(*list) + 1, tree_->last_token(*list)};
}

inline std::optional<TokenIndex> PathView::single_name() const {
  // One child is one segment, without a leading `::`.
  if (tree_->child_count(node_) != 1) return std::nullopt;
  const NodeId segment = tree_->begin(node_)->as_node();
  if (tree_->child_count(segment) != 1) return std::nullopt;  // arguments
  return tree_->begin(segment)->as_token();
}

inline std::optional<NodeId> TypePathView::qself() const {
  const Element first = *tree_->begin(node_);
  if (first.is_token() || tree_->kind(first.as_node()) != NodeKind::QSelf) return std::nullopt;
  return first.as_node();
}

inline std::optional<TokenIndex> TypePathView::single_name() const {
  // One child is the path, without a qualified self.
  if (tree_->child_count(node_) != 1) return std::nullopt;
  return PathView(*tree_, tree_->begin(node_)->as_node()).single_name();
}

}  // namespace varn
