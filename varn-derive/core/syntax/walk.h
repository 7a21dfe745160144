// The read-only walker over syntax trees.
//
// It has one step per node kind (generated from syntax_kinds.def). A step's
// default delegates to the default walk, which visits the node's children in
// source order; a walker that cares about three kinds overrides three steps.
// Macro invocation tokens and other unparsed runs are tokens, not nodes, so
// no walk ever enters them. Recursion is bounded by the parser's tree-height
// limit.
#pragma once

#include "syntax/syntax_tree.h"

namespace varn {

class Visit {
 public:
  explicit Visit(const Tree& tree) : tree_(tree) {}
  virtual ~Visit() = default;

  // Runs the step for the node's kind.
  void visit(NodeId n);

#define VARN_NODE(Name) \
  virtual void visit_##Name(NodeId n) { walk(n); }
#include "syntax/syntax_kinds.def"
#undef VARN_NODE

 protected:
  // The default walk: every child node, in source order.
  void walk(NodeId n);
  const Tree& tree() const { return tree_; }

 private:
  const Tree& tree_;
};

}  // namespace varn
