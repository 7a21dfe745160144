// The syntax tree: nodes in vectors, addressed by small typed indices.
//
// Each node owns a contiguous run of elements; an element is either one of
// the tree's tokens or a child node, in source order. Rendering a node is
// therefore just emitting its elements, which keeps every token and span of
// the input (see syntax_kinds.def for the layout of each kind).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace varn {

enum class NodeKind : uint8_t {
#define VARN_NODE(Name) Name,
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
};

const char* node_kind_name(NodeKind kind);

struct NodeId {
  uint32_t index = 0;
  friend bool operator==(NodeId a, NodeId b) { return a.index == b.index; }
  friend bool operator!=(NodeId a, NodeId b) { return a.index != b.index; }
};
static_assert(sizeof(NodeId) == 4, "a node id stays one word");

class Element {
 public:
  Element() : bits_(0) {}
  static Element token(TokenIndex t) { return Element(t.index); }
  static Element node(NodeId n) { return Element(n.index | kNodeBit); }
  bool is_node() const { return (bits_ & kNodeBit) != 0; }
  bool is_token() const { return !is_node(); }
  NodeId as_node() const { return NodeId{bits_ & ~kNodeBit}; }
  TokenIndex as_token() const { return TokenIndex(bits_); }

 private:
  static constexpr uint32_t kNodeBit = 1u << 31;
  explicit Element(uint32_t bits) : bits_(bits) {}
  uint32_t bits_;
};
static_assert(sizeof(Element) == 4, "elements stay one word");

struct Node {
  NodeKind kind;
  uint32_t first_element;
  uint32_t element_count;
};
static_assert(sizeof(Node) == 12, "nodes stay small");

class Tree {
 public:
  TokenStream tokens;
  std::vector<Node> nodes;
  std::vector<Element> elements;
  NodeId root;

  NodeKind kind(NodeId n) const { return nodes[n.index].kind; }
  const Token& token(TokenIndex t) const { return tokens[t]; }

  // The children of a node, in source order.
  const Element* begin(NodeId n) const { return elements.data() + nodes[n.index].first_element; }
  const Element* end(NodeId n) const { return begin(n) + nodes[n.index].element_count; }
  size_t child_count(NodeId n) const { return nodes[n.index].element_count; }

  // The first child node of the given kind, if any.
  std::optional<NodeId> child_of_kind(NodeId n, NodeKind kind) const;
  // Every child node, in order.
  std::vector<NodeId> child_nodes(NodeId n) const;
  // Every child node of the given kind, in order.
  std::vector<NodeId> children_of_kind(NodeId n, NodeKind kind) const;

  // The first and last token anywhere under the node, for spans of errors.
  // A node always holds at least one token.
  TokenIndex first_token(NodeId n) const;
  TokenIndex last_token(NodeId n) const;
};

// The name token of a Lifetime node (the identifier after the apostrophe):
// LifetimeView::name (nodes.h).
const Token& lifetime_name(const Tree& tree, NodeId lifetime);

// True for the node kinds that stand for a type (TypeArray … TypeTuple).
bool is_type_kind(NodeKind kind);
// True for the node kinds that stand for an expression (Expr*).
bool is_expr_kind(NodeKind kind);

}  // namespace varn
