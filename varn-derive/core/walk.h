// The two walkers over syntax trees: a read-only one and a rewriting one.
//
// Each has one step per node kind (generated from syntax_kinds.def). A step's
// default delegates to the default walk, which visits the node's children in
// source order; a walker that cares about three kinds overrides three steps.
// Macro invocation tokens and other unparsed runs are tokens, not nodes, so
// no walk ever enters them. Recursion is bounded by the parser's tree-height
// limit.
#pragma once

#include <vector>

#include "syntax_tree.h"

namespace varn {

class Visit {
 public:
  explicit Visit(const Tree& tree) : tree_(tree) {}
  virtual ~Visit() = default;

  // Runs the step for the node's kind.
  void visit(NodeId n);

#define VARN_NODE(Name) \
  virtual void visit_##Name(NodeId n) { walk(n); }
#include "syntax_kinds.def"
#undef VARN_NODE

 protected:
  // The default walk: every child node, in source order.
  void walk(NodeId n);
  const Tree& tree() const { return tree_; }

 private:
  const Tree& tree_;
};

// Rebuilds a subtree into a new tree. The default step copies the node and
// rewrites its children; an overriding step may emit anything in its place
// through begin_node / emit_token / emit_copy / end_node.
class Rewrite {
 public:
  explicit Rewrite(const Tree& source) : source_(source) {}
  virtual ~Rewrite() = default;

  // A new tree holding the rewritten copy of the subtree at `n` as its root.
  // The source tree is never changed.
  Tree run(NodeId n);

#define VARN_NODE(Name) \
  virtual void rewrite_##Name(NodeId n) { copy(n); }
#include "syntax_kinds.def"
#undef VARN_NODE

 protected:
  // Runs the step for the node's kind.
  void rewrite(NodeId n);
  // The default step: the same node, its tokens copied, its children
  // rewritten.
  void copy(NodeId n);
  const Tree& source() const { return source_; }

  // Building blocks for overriding steps.
  void begin_node();
  void emit_token(Token t);
  void end_node(NodeKind kind);

 private:
  const Tree& source_;
  Tree out_;
  std::vector<Element> pending_;
  std::vector<size_t> starts_;
};

}  // namespace varn
