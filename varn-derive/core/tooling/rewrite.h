// The rewriting walker over syntax trees: one step per node kind (generated
// from syntax_kinds.def), each copying its node by default, so that a
// rewrite that cares about one kind overrides one step. The derive copies
// what it emits token by token and never needs a second tree; this walker
// serves the tests and the fuzzers, which check that a default rewrite
// gives the tree back.
#pragma once

#include <vector>

#include "syntax/syntax_tree.h"

namespace varn {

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
#include "syntax/syntax_kinds.def"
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
