#include "derive/bounds.h"

#include "derive/attributes.h"
#include "derive/copy.h"
#include "derive/lifetimes.h"
#include "derive/type_scan.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

// Copies a run of the input, rewriting the bounds that name the lifetime
// on the way. The input's tokens are copied in ranges between the
// rewritten places, so that copied neighbours keep their spacing, and as
// CopyMarks copies a bound: its trait paths at the call site, where a
// deprecated trait or a needless qualification the user's own bound has
// warned of does not warn again, and a `dyn` before an old edition's trait
// object.
class BoundWriter {
 public:
  BoundWriter(const Analysis& a, const Tree& tree, NodeId n, TokenIndex from, TokenBuilder& out)
      : a_(a), tree_(tree), out_(out), from_(from), marks_(tree, n, Respan::TraitPaths) {}

  // The bounds that name the lifetime, in order: trait bounds, lifetimes,
  // `use<…>`.
  void bounds(const std::vector<NodeId>& naming_lifetime) {
    for (NodeId n : naming_lifetime) bound(n);
  }

  // A trait bound or a where predicate: `'a` first in its binder, or
  // `for<'a>` before the token `at`.
  void make_higher_ranked(NodeId n, TokenIndex at) {
    if (std::optional<NodeId> binder = tree_.child_of_kind(n, NodeKind::BoundLifetimes))
      widen(*binder);
    else
      binder_before(at);
  }

  // Copies the input up to the token `end`.
  void copy_to(TokenIndex end) {
    marks_.copy(out_, from_, end);
    from_ = end;
  }

  // Copies the input up to the node, and leaves the node out.
  void leave_out(NodeId n) {
    copy_to(tree_.first_token(n));
    from_ = tree_.last_token(n) + 1;
  }

  // Goes on from the token `at`, leaving out what comes before it.
  void skip_to(TokenIndex at) { from_ = at; }

 private:
  void bound(NodeId n) {
    switch (tree_.kind(n)) {
      case NodeKind::Lifetime: {
        copy_to(tree_.first_token(n));
        const Lifetime static_lifetime = static_lt();
        append_copy(out_, tree_, n, Respan::None, &a_.lt_param_name, &static_lifetime);
        from_ = tree_.last_token(n) + 1;
        return;
      }
      case NodeKind::TraitBound: {
        // Before the modifiers (`for<'a> ~const Tr`), inside a parenthesis.
        const TokenIndex first = tree_.first_token(n);
        make_higher_ranked(n, tree_.token(first).is_open(Delimiter::Paren) ? first + 1 : first);
        return;
      }
      default:  // `use<'a>` has no binder to take; left to the compiler
        return;
    }
  }

  void binder_before(TokenIndex at) {
    copy_to(at);
    out_.ident("for").punct('<');
    lifetime_param();
    out_.punct('>');
  }

  // `'a` first in the binder, unless it declares `'a` already: the compiler
  // refuses that in the input, and a second `'a` would add an error more.
  void widen(NodeId binder) {
    const BinderView view(tree_, binder);
    for (NodeId param : view.params())
      if (lifetime_name(tree_, *tree_.child_of_kind(param, NodeKind::Lifetime)).text == a_.lt_param_name.text) return;
    copy_to(view.open() + 1);  // past `for <`
    lifetime_param();
    out_.punct(',');
  }

  // The apostrophe and name of the input's lifetime parameter, without the
  // invisible group a macro fragment may have put around them.
  void lifetime_param() {
    const LifetimeView lifetime(tree_, *a_.lt_param);
    out_.copy(tree_, lifetime.apostrophe(), lifetime.name() + 1);
  }

  const Analysis& a_;
  const Tree& tree_;
  TokenBuilder& out_;
  TokenIndex from_;  // the first input token not yet copied
  CopyMarks marks_;
};

// True when a trait bound that names the lifetime has a binder of its own.
bool binder_names_lifetime(const Tree& tree, const std::vector<NodeId>& naming_lifetime) {
  for (NodeId n : naming_lifetime)
    if (tree.kind(n) == NodeKind::TraitBound && tree.child_of_kind(n, NodeKind::BoundLifetimes)) return true;
  return false;
}

}  // namespace

void append_param_without_default(const Analysis& a, const Tree& input, const GenericParam& generic_param,
                                  ParamForm form, TokenBuilder& out) {
  const NodeId param = generic_param.node;
  // Attributes, `const`, the name, then `:` and the bounds (or a const
  // parameter's type) up to the default's `=`.
  const GenericParamView view(input, param);
  const std::optional<TokenIndex> colon = view.colon(), equals = view.equals();
  const TokenIndex stop = equals ? *equals : input.last_token(param) + 1;
  // A const parameter's type counts as its bound.
  const bool any_bound = colon && (view.kind() == NodeKind::ConstParam || !view.bounds().empty());
  BoundWriter w(a, input, param, input.first_token(param), out);
  // The derive's own attributes are known to rustc on the input only.
  for (NodeId attribute : view.attrs())
    if (is_helper_attribute(input, attribute)) w.leave_out(attribute);
  if (!any_bound || (form == ParamForm::NameOnly && generic_param.kind == GenericParam::Kind::Type)) {
    w.copy_to(colon ? *colon : stop);
    return;
  }
  w.bounds(generic_param.bounds_naming_lifetime);
  w.copy_to(stop);
}

void append_param_bounds(const Analysis& a, const Tree& input, const GenericParam& generic_param, TokenBuilder& out) {
  const GenericParamView view(input, generic_param.node);
  const std::optional<TokenIndex> colon = view.colon();
  if (generic_param.kind != GenericParam::Kind::Type || !colon || view.bounds().empty()) return;
  const std::optional<TokenIndex> equals = view.equals();
  out.ident(generic_param.name).punct(':');
  BoundWriter w(a, input, generic_param.node, *colon + 1, out);
  w.bounds(generic_param.bounds_naming_lifetime);
  w.copy_to(equals ? *equals : input.last_token(generic_param.node) + 1);
  out.punct(',');
}

void append_where_predicate(const Analysis& a, const Tree& input, const WherePredicate& where_predicate,
                            TokenBuilder& out) {
  // `[for<…>] Type : bounds`
  const NodeId predicate = where_predicate.node;
  BoundWriter w(a, input, predicate, input.first_token(predicate), out);
  if (where_predicate.names_lifetime) {
    const bool own_binder = PredicateView(input, predicate).binder().has_value();
    if (!own_binder && !where_predicate.bounded_names_lifetime &&
        binder_names_lifetime(input, where_predicate.bounds_naming_lifetime))
      w.bounds(where_predicate.bounds_naming_lifetime);
    else
      w.make_higher_ranked(predicate, input.first_token(predicate));
  }
  w.copy_to(input.last_token(predicate) + 1);
}

}  // namespace varn
