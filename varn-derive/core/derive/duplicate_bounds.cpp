#include "derive/duplicate_bounds.h"

#include <string>
#include <string_view>
#include <utility>

#include "derive/derive_input.h"
#include "derive/visitor.h"

namespace varn {

namespace {

// A bound as the implementation carries it: the bounded type, the bound,
// and the lifetimes the binders around it declare.
struct Fact {
  std::string text;  // the bound, its binders' lifetimes numbered in order of use
  NodeId bound;
  bool rewritten;
};

class FactWriter {
 public:
  FactWriter(const Analysis& a, const Tree& tree) : a_(a), tree_(tree) {}

  bool names_lifetime(NodeId n) const { return varn::names_lifetime(a_.lt_param_name, tree_, n); }

  // The lifetimes a binder declares join those in force.
  void declare(std::optional<NodeId> binder) {
    if (!binder) return;
    for (NodeId param : tree_.children_of_kind(*binder, NodeKind::LifetimeParam))
      bound_.push_back(lifetime_name(tree_, *tree_.child_of_kind(param, NodeKind::Lifetime)).text);
  }
  void declare_lifetime_param() { bound_.push_back(a_.lt_param_name.text); }

  // `bounded : bound`, the lifetimes the binders declare numbered in their
  // order of use and the bound's own binder left out. The bounded type is a
  // where predicate's, or a parameter's name.
  std::string text(std::optional<NodeId> bounded_type, std::string_view bounded_name, NodeId bound) {
    std::string out;
    std::vector<std::string_view> used;
    if (bounded_type)
      append(*bounded_type, std::nullopt, used, out);
    else
      out.append(" ").append(bounded_name);
    out += " :";
    append(bound, tree_.child_of_kind(bound, NodeKind::BoundLifetimes), used, out);
    return out;
  }

  std::vector<std::string> bound_;  // the lifetimes the binders in force declare

 private:
  void append(NodeId n, std::optional<NodeId> skip, std::vector<std::string_view>& used, std::string& out) {
    const TokenIndex skip_from = skip ? tree_.first_token(*skip) : 1, skip_to = skip ? tree_.last_token(*skip) : 0;
    const Token* const tokens = tree_.tokens.tokens.data();
    for (TokenWalk walk(tree_, n); const Token* t = walk.next();) {
      const auto at = static_cast<TokenIndex>(t - tokens);
      if (at >= skip_from && at <= skip_to) continue;
      const bool group = t->kind == TokenKind::Open || t->kind == TokenKind::Close;
      if (group && t->delimiter == Delimiter::None) continue;
      out += ' ';
      if (group) {
        out += t->kind == TokenKind::Open ? delimiter_open_text(t->delimiter) : delimiter_close_text(t->delimiter);
        continue;
      }
      if (t->is_punct('\'') && tree_.kind(walk.owner()) == NodeKind::Lifetime) {
        const std::string& name = lifetime_name(tree_, walk.owner()).text;
        bool declared = false;
        for (const std::string& b : bound_) declared = declared || b == name;
        if (declared) {
          size_t k = 0;
          while (k < used.size() && used[k] != name) ++k;
          if (k == used.size()) used.push_back(name);
          out += "'#" + std::to_string(k);
          walk.next();  // the name, right after the apostrophe
          continue;
        }
      }
      out += t->text;
    }
  }

  const Analysis& a_;
  const Tree& tree_;
};

// True when a lifetime named like the parameter may stand under the node:
// a scan of its tokens, which are contiguous, ahead of the walks.
bool may_name_lifetime(const Analysis& a, const Tree& tree, NodeId n) {
  const TokenIndex last = tree.last_token(n);
  for (TokenIndex at = tree.first_token(n); at < last; ++at)
    if (tree.token(at).is_punct('\'') && tree.token(at + 1).text == a.lt_param_name.text) return true;
  return false;
}

}  // namespace

std::vector<NodeId> duplicate_rewritten_bounds(const Analysis& a, const Tree& tree) {
  std::vector<NodeId> dropped;
  if (!a.lt_param) return dropped;
  // Nothing is rewritten unless a bound names the lifetime.
  bool any = false;
  for (NodeId param : a.type_params) any = any || (tree.kind(param) == NodeKind::TypeParam && may_name_lifetime(a, tree, param));
  for (NodeId predicate : a.where_predicates) any = any || may_name_lifetime(a, tree, predicate);
  if (!any) return dropped;
  std::vector<Fact> facts;
  FactWriter w(a, tree);
  bool any_rewritten = false;
  auto add = [&](std::optional<NodeId> ty, std::string_view name, NodeId bound, bool rewritten) {
    const size_t declared = w.bound_.size();
    w.declare(tree.child_of_kind(bound, NodeKind::BoundLifetimes));
    if (rewritten) w.declare_lifetime_param();
    facts.push_back(Fact{w.text(ty, name, bound), bound, rewritten});
    w.bound_.resize(declared);
    any_rewritten = any_rewritten || rewritten;
  };
  for (NodeId param : a.type_params) {
    if (tree.kind(param) != NodeKind::TypeParam) continue;
    const std::string name = param_name_token(tree, param).text;
    for (NodeId bound : tree.children_of_kind(param, NodeKind::TraitBound))
      add(std::nullopt, name, bound, w.names_lifetime(bound));
  }
  for (NodeId predicate : a.where_predicates) {
    const std::optional<NodeId> binder = tree.child_of_kind(predicate, NodeKind::BoundLifetimes);
    const Element* const begin = tree.begin(predicate) + (binder ? 1 : 0);
    const NodeId ty = begin->as_node();
    const std::vector<NodeId> bounds = tree.children_of_kind(predicate, NodeKind::TraitBound);
    // As bounds.cpp rewrites it: the whole predicate made higher-ranked,
    // or, where that would nest binders, each bound that names the lifetime.
    bool each_bound = false;
    const bool rewritten = w.names_lifetime(predicate);
    if (rewritten && !binder && !w.names_lifetime(ty))
      for (NodeId bound : bounds)
        each_bound = each_bound || (tree.child_of_kind(bound, NodeKind::BoundLifetimes) && w.names_lifetime(bound));
    w.declare(binder);
    if (rewritten && !each_bound) w.declare_lifetime_param();
    for (NodeId bound : bounds)
      add(ty, std::string_view(), bound,
          each_bound ? w.names_lifetime(bound) : rewritten && (w.names_lifetime(bound) || w.names_lifetime(ty)));
    w.bound_.clear();
  }
  if (!any_rewritten) return dropped;
  std::vector<std::string_view> known;
  for (const Fact& f : facts)
    if (!f.rewritten) known.push_back(f.text);
  for (const Fact& f : facts) {
    if (!f.rewritten) continue;
    bool seen = false;
    for (std::string_view k : known) seen = seen || k == f.text;
    if (seen)
      dropped.push_back(f.bound);
    else
      known.push_back(f.text);
  }
  return dropped;
}

}  // namespace varn
