// The read-only walker over syntax trees.
//
// A walker names the node kinds it cares about with a step of its own,
// `void visit_Kind(NodeId)`, and every other kind gets the default walk,
// which visits the node's children in source order. Which kinds have a
// step is decided when the walker is compiled: the others cost no code of
// their own. Macro invocation tokens and other unparsed runs are tokens,
// not nodes, so no walk ever enters them. Recursion is bounded by the
// parser's tree-height limit.
//
//   class CountPaths : public Walk<CountPaths> {
//    public:
//     using Walk::Walk;
//     void visit_TypePath(NodeId n) { ++count; walk(n); }
//     size_t count = 0;
//   };
#pragma once

#include <type_traits>

#include "syntax/syntax_tree.h"

namespace varn {

template <typename Steps>
class Walk {
 public:
  explicit Walk(const Tree& tree) : tree_(tree) {}

  // Runs the walker's step for the node's kind, or the default walk.
  void visit(NodeId n) {
    switch (tree_.kind(n)) {
#define VARN_NODE(Name)                         \
  case NodeKind::Name:                          \
    if constexpr (has_step<&Steps::visit_##Name>()) \
      static_cast<Steps*>(this)->visit_##Name(n); \
    else                                        \
      walk(n);                                  \
    return;
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
    }
  }

  // The default steps, which a walker's own hide; never called, only
  // told apart from the walker's.
#define VARN_NODE(Name) void visit_##Name(NodeId);
#include "syntax/syntax_kinds.def"
#undef VARN_NODE

 protected:
  // The default walk: every child node, in source order.
  void walk(NodeId n) {
    const Element* const end = tree_.end(n);
    for (const Element* e = tree_.begin(n); e != end; ++e)
      if (e->is_node()) visit(e->as_node());
  }
  const Tree& tree() const { return tree_; }

 private:
  // True when the step is the walker's own, not one of the defaults.
  template <auto step>
  static constexpr bool has_step() {
    return !std::is_same_v<decltype(step), void (Walk::*)(NodeId)>;
  }

  const Tree& tree_;
};

}  // namespace varn
