/*
 * Sends a node to the virtual step of its kind; the default step recurses into child nodes and
 * skips tokens.
 */
#include "syntax/walk.h"

namespace varn {

void Visit::visit(NodeId n) {
  switch (tree_.kind(n)) {
#define VARN_NODE(Name)   \
  case NodeKind::Name:    \
    visit_##Name(n);      \
    return;
#include "syntax/syntax_kinds.def"
#undef VARN_NODE
  }
}

void Visit::walk(NodeId n) {
  const Element* const end = tree_.end(n);
  for (const Element* e = tree_.begin(n); e != end; ++e)
    if (e->is_node()) visit(e->as_node());
}

}  // namespace varn
