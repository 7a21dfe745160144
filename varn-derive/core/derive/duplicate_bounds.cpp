#include "derive/duplicate_bounds.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "derive/derive_input.h"
#include "derive/visitor.h"

namespace varn {

namespace {

// Writes bounds as the implementation carries them, as text to compare:
// the bounded type, the bound, and the lifetimes the binders around them
// declare numbered in their order of use.
class FactWriter {
 public:
  FactWriter(const Analysis& a, const Tree& tree) : a_(a), tree_(tree) {}

  bool names_lifetime(NodeId n) const { return varn::names_lifetime(a_.lt_param_name, tree_, n); }

  // The lifetimes a binder declares join those in force.
  void declare(std::optional<NodeId> binder) {
    if (!binder) return;
    for (NodeId param : tree_.children_of_kind(*binder, NodeKind::LifetimeParam))
      declared_.push_back(lifetime_name(tree_, *tree_.child_of_kind(param, NodeKind::Lifetime)).text);
  }
  void declare_lifetime_param() { declared_.push_back(a_.lt_param_name.text); }
  size_t declared() const { return declared_.size(); }
  void forget_after(size_t count) { declared_.resize(count); }

  // Appends `bounded : bound`, the bound's own binder left out (its
  // lifetimes are declared). The bounded type is a where predicate's, or a
  // parameter's name.
  void write(std::optional<NodeId> bounded_type, std::string_view bounded_name, NodeId bound, std::string& out) {
    used_.clear();
    if (bounded_type)
      append(*bounded_type, std::nullopt, out);
    else
      out.append(" ").append(bounded_name);
    out += " :";
    append(bound, tree_.child_of_kind(bound, NodeKind::BoundLifetimes), out);
  }

 private:
  void append(NodeId n, std::optional<NodeId> skip, std::string& out) {
    const TokenIndex skip_from = skip ? tree_.first_token(*skip) : TokenIndex(1);
    const TokenIndex skip_to = skip ? tree_.last_token(*skip) : TokenIndex(0);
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
      if (t->is_punct('\'') && tree_.kind(walk.owner()) == NodeKind::Lifetime && is_declared(walk.owner())) {
        append_number(walk.owner(), out);
        walk.next();  // the name, right after the apostrophe
        continue;
      }
      out += t->text;
    }
  }

  bool is_declared(NodeId lifetime) const {
    const std::string& name = lifetime_name(tree_, lifetime).text;
    for (std::string_view d : declared_)
      if (d == name) return true;
    return false;
  }

  // `'#` and the lifetime's number among those used so far.
  void append_number(NodeId lifetime, std::string& out) {
    const std::string& name = lifetime_name(tree_, lifetime).text;
    size_t k = 0;
    while (k < used_.size() && used_[k] != name) ++k;
    if (k == used_.size()) used_.push_back(name);
    out += "'#";
    do {
      out += static_cast<char>('0' + k % 10);
      k /= 10;
    } while (k != 0);
  }

  const Analysis& a_;
  const Tree& tree_;
  std::vector<std::string_view> declared_;  // by the binders in force
  std::vector<std::string_view> used_;      // in the bound being written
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
  for (NodeId param : a.type_params)
    any = any || (tree.kind(param) == NodeKind::TypeParam && may_name_lifetime(a, tree, param));
  for (NodeId predicate : a.where_predicates) any = any || may_name_lifetime(a, tree, predicate);
  if (!any) return dropped;

  // Every trait bound, in the order the implementation carries them: its
  // text in `texts` up to `ends[i]`, and whether the rewriting changes it.
  std::vector<NodeId> bounds;
  std::vector<uint32_t> ends;
  std::string texts, rewritten;  // `rewritten`: a flag per bound, as characters
  FactWriter w(a, tree);
  auto add = [&](std::optional<NodeId> ty, std::string_view name, NodeId bound, bool changed) {
    const size_t declared = w.declared();
    w.declare(tree.child_of_kind(bound, NodeKind::BoundLifetimes));
    if (changed) w.declare_lifetime_param();
    w.write(ty, name, bound, texts);
    w.forget_after(declared);
    bounds.push_back(bound);
    ends.push_back(static_cast<uint32_t>(texts.size()));
    rewritten += changed ? '1' : '0';
  };
  for (NodeId param : a.type_params) {
    if (tree.kind(param) != NodeKind::TypeParam) continue;
    const std::string& name = param_name_token(tree, param).text;
    for (NodeId bound : tree.children_of_kind(param, NodeKind::TraitBound))
      add(std::nullopt, name, bound, w.names_lifetime(bound));
  }
  for (NodeId predicate : a.where_predicates) {
    const std::optional<NodeId> binder = tree.child_of_kind(predicate, NodeKind::BoundLifetimes);
    const NodeId ty = (tree.begin(predicate) + (binder ? 1 : 0))->as_node();
    const std::vector<NodeId> predicate_bounds = tree.children_of_kind(predicate, NodeKind::TraitBound);
    // As bounds.cpp rewrites it: the whole predicate made higher-ranked,
    // or, where that would nest binders, each bound that names the lifetime.
    const bool changed = w.names_lifetime(predicate);
    bool each_bound = false;
    if (changed && !binder && !w.names_lifetime(ty))
      for (NodeId bound : predicate_bounds)
        each_bound = each_bound || (tree.child_of_kind(bound, NodeKind::BoundLifetimes) && w.names_lifetime(bound));
    w.declare(binder);
    if (changed && !each_bound) w.declare_lifetime_param();
    for (NodeId bound : predicate_bounds)
      add(ty, std::string_view(), bound,
          each_bound ? w.names_lifetime(bound) : changed && (w.names_lifetime(bound) || w.names_lifetime(ty)));
    w.forget_after(0);
  }

  // A rewritten bound is dropped when one as written, or a rewritten one
  // kept before it, reads the same.
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (rewritten[i] == '0') continue;
    const std::string_view mine(texts.data() + (i == 0 ? 0 : ends[i - 1]), ends[i] - (i == 0 ? 0 : ends[i - 1]));
    for (size_t j = 0; j < bounds.size(); ++j) {
      const std::string_view other(texts.data() + (j == 0 ? 0 : ends[j - 1]), ends[j] - (j == 0 ? 0 : ends[j - 1]));
      if (j == i || other != mine || !(rewritten[j] == '0' || (rewritten[j] == '1' && j < i))) continue;
      dropped.push_back(bounds[i]);
      rewritten[i] = 'x';  // dropped: no longer one that is kept
      break;
    }
  }
  return dropped;
}

}  // namespace varn
