#include "visitor.h"

#include <algorithm>

#include "lifetimes.h"
#include "small_stack.h"

namespace varn {

namespace {

// Counts `varn` with only underscores in front of it: `'varn` needs one
// underscore in the generated names, `'_varn` two, and so on.
constexpr std::string_view kStem = "varn";

// One scan over every node under a root. The results are a flag per kind of
// use and a maximum, so the order of the nodes does not matter: an explicit
// stack takes them in any order, with no virtual step per node (the scan
// runs once per field, and types are most of the input's nodes).
class Scan {
 public:
  Scan(const Tree& tree, const Ident& lifetime, const IdentSet& type_params)
      : tree_(tree), lifetime_(lifetime), type_params_(type_params) {}

  void run(NodeId root) {
    SmallStack<NodeId, 32> pending;
    pending.push(root);
    while (!pending.empty()) {
      const NodeId n = pending.back();
      pending.pop();
      step(n);
      for (const Element* e = tree_.begin(n); e != tree_.end(n); ++e)
        if (e->is_node()) pending.push(e->as_node());
    }
  }

  size_t underscore_count = 0;
  bool uses_lifetime = false;
  bool uses_type_param = false;

 private:
  void step(NodeId n) {
    switch (tree_.kind(n)) {
      case NodeKind::Lifetime:
        if (name_of_lifetime(n) == lifetime_.unraw()) uses_lifetime = true;
        return;
      case NodeKind::TypePath:
        if (const Token* name = single_identifier(n); name && type_params_.count(name->text))
          uses_type_param = true;
        return;
      case NodeKind::BoundLifetimes:
        count_binders(n);
        return;
      default:
        return;
    }
  }

  void count_binders(NodeId bound_lifetimes) {
    for (const Element* e = tree_.begin(bound_lifetimes); e != tree_.end(bound_lifetimes); ++e) {
      if (!e->is_node() || tree_.kind(e->as_node()) != NodeKind::LifetimeParam) continue;
      std::optional<NodeId> lt = tree_.child_of_kind(e->as_node(), NodeKind::Lifetime);
      if (!lt) continue;
      std::string_view name = name_of_lifetime(*lt);
      if (name.size() < kStem.size() || name.substr(name.size() - kStem.size()) != kStem) continue;
      std::string_view rest = name.substr(0, name.size() - kStem.size());
      if (rest.find_first_not_of('_') != std::string_view::npos) continue;
      underscore_count = std::max(underscore_count, rest.size() + 1);
    }
  }

  // The identifier after the apostrophe, raw prefix removed.
  const std::string& name_of_lifetime(NodeId lt) const { return lifetime_name(tree_, lt).text; }

  // The path's identifier when the path is one plain segment (no leading
  // `::`, no arguments, no qualified self); nullptr otherwise.
  const Token* single_identifier(NodeId type_path) const {
    if (tree_.child_count(type_path) != 1) return nullptr;  // a qualified self
    NodeId path = tree_.child(type_path, 0).as_node();
    if (tree_.child_count(path) != 1) return nullptr;  // leading `::`, or more segments
    NodeId segment = tree_.child(path, 0).as_node();
    if (tree_.child_count(segment) != 1) return nullptr;  // arguments
    return &tree_.token(tree_.child(segment, 0).as_token());
  }

  const Tree& tree_;
  const Ident& lifetime_;
  const IdentSet& type_params_;
};

size_t bound_lifetime_count(const Tree& tree, NodeId n) {
  // Made once: the placeholder's name is too long to be stored inline.
  static const Ident placeholder = ignored_lifetime_ident();
  static const IdentSet none;
  Scan scan(tree, placeholder, none);
  scan.run(n);
  return scan.underscore_count;
}

}  // namespace

CheckResult check_type_for_parameters(const Ident& lifetime, const IdentSet& type_params,
                                      const Tree& tree, NodeId ty) {
  Scan scan(tree, lifetime, type_params);
  scan.run(ty);
  return CheckResult{scan.underscore_count, scan.uses_lifetime, scan.uses_type_param};
}

size_t check_parameter_for_bound_lts(const Tree& tree, NodeId param) {
  return bound_lifetime_count(tree, param);
}

size_t check_where_clause_for_bound_lts(const Tree& tree, NodeId where_clause) {
  return bound_lifetime_count(tree, where_clause);
}

}  // namespace varn
