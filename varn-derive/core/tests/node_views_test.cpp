// Every node of the corpus, and of a few inputs that reach what the corpus
// seldom holds, has the layout its typed view (syntax/nodes.h) reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_files.h"
#include "support.h"
#include "syntax/nodes.h"

namespace varn {
namespace {

using testing::corpus_files;
using testing::parse_input_ok;
using testing::read_file;

// The kinds allowed as a bound on a type: a trait, a lifetime or `use<..>`. Bounds on a lifetime
// are held to `is_lifetime` instead.
bool is_bound_kind(NodeKind k) {
  return k == NodeKind::TraitBound || k == NodeKind::Lifetime || k == NodeKind::PreciseCapture;
}

// An empty list passes, so a caller that needs at least one node has to test for that itself, as
// `check_path` does.
bool all_of_kind(const Tree& tree, const std::vector<NodeId>& nodes, bool (*fits)(NodeKind)) {
  for (NodeId n : nodes)
    if (!fits(tree.kind(n))) return false;
  return true;
}

bool is_lifetime(NodeKind k) { return k == NodeKind::Lifetime; }
bool is_attribute(NodeKind k) { return k == NodeKind::Attribute; }
bool is_lifetime_param(NodeKind k) { return k == NodeKind::LifetimeParam; }
bool is_segment(NodeKind k) { return k == NodeKind::PathSegment; }

// Like the other checks here, returns an empty string when the node fits and otherwise a few words
// on what does not; `check_views` adds which node it was.
std::string check_lifetime(const Tree& tree, NodeId n) {
  const LifetimeView view(tree, n);
  const Token& quote = tree.token(view.apostrophe());
  // The lexer splits `'a` into a punctuation token and an identifier, and joint spacing is what
  // ties the two together.
  if (!quote.is_punct('\'') || quote.spacing != Spacing::Joint) return "no joint apostrophe before the name";
  return tree.token(view.name()).kind == TokenKind::Ident ? "" : "a name that is not an identifier";
}

std::string check_generic_param(const Tree& tree, NodeId n) {
  const GenericParamView view(tree, n);
  if (!all_of_kind(tree, view.attrs(), is_attribute)) return "attributes";
  if (tree.token(view.name()).kind != TokenKind::Ident) return "a name that is not an identifier";
  const std::vector<NodeId> bounds = view.bounds();
  if (!bounds.empty() && !view.colon()) return "bounds without a colon";
  if (view.colon() && !tree.token(*view.colon()).is_punct(':')) return "a colon that is not `:`";
  switch (view.kind()) {
    case NodeKind::LifetimeParam:
      // A lifetime parameter keeps its name inside a `Lifetime` child. Both views must land on the
      // same token, the identifier and not the apostrophe before it.
      if (view.name() != LifetimeView(tree, *tree.child_of_kind(n, NodeKind::Lifetime)).name()) return "the name";
      if (!all_of_kind(tree, bounds, is_lifetime)) return "a bound that is not a lifetime";
      if (view.equals()) return "a default";
      break;
    case NodeKind::TypeParam:
      if (!all_of_kind(tree, bounds, is_bound_kind)) return "a bound of another kind";
      if (view.default_value() && !is_type_kind(tree.kind(*view.default_value()))) return "a default that is no type";
      break;
    case NodeKind::ConstParam:
      // What follows the colon of a const parameter is its type, not a bound: in `const N: usize`
      // the colon is required and the list of bounds stays empty.
      if (!view.colon() || !bounds.empty()) return "a const parameter's type";
      if (view.default_value() && !is_expr_kind(tree.kind(*view.default_value()))) return "a default that is no expression";
      break;
    default:
      return "not a parameter";
  }
  // Holds in both directions: an `=` needs a default after it, and a default needs its `=`.
  return view.equals().has_value() == view.default_value().has_value() ? "" : "an `=` without a default";
}

std::string check_binder(const Tree& tree, NodeId n) {
  const BinderView view(tree, n);
  // `open` is the `<` itself, so the `for` must be the token directly before it.
  if (!tree.token(view.open()).is_punct('<') || !tree.token(view.open() - 1).is_ident("for")) return "no `for<`";
  return all_of_kind(tree, view.params(), is_lifetime_param) ? "" : "a parameter that is not a lifetime";
}

std::string check_predicate(const Tree& tree, NodeId n) {
  const PredicateView view(tree, n);
  if (tree.kind(n) == NodeKind::LifetimePredicate) {
    // A lifetime predicate such as `'a: 'b` takes no `for<..>`; a type predicate may have one, so
    // its binder is not tested below.
    if (view.binder() || tree.kind(view.bounded()) != NodeKind::Lifetime) return "the bounded lifetime";
    return all_of_kind(tree, view.bounds(), is_lifetime) ? "" : "a bound that is not a lifetime";
  }
  if (!is_type_kind(tree.kind(view.bounded()))) return "the bounded type";
  return all_of_kind(tree, view.bounds(), is_bound_kind) ? "" : "a bound of another kind";
}

std::string check_field(const Tree& tree, NodeId n, NodeKind parent) {
  const FieldView view(tree, n);
  if (!all_of_kind(tree, view.attrs(), is_attribute)) return "attributes";
  if (!is_type_kind(tree.kind(view.type()))) return "the type";
  // Only the parent tells whether a field should have a name, so its kind is passed in. Under
  // `FieldsNamed` a name is required, under any other parent it is refused.
  if (view.name().has_value() != (parent == NodeKind::FieldsNamed)) return "a name where none belongs, or none";
  return !view.name() || tree.token(*view.name()).kind == TokenKind::Ident ? "" : "a name that is not an identifier";
}

std::string check_attribute(const Tree& tree, NodeId n) {
  const AttributeView view(tree, n);
  if (tree.kind(view.path()) != NodeKind::Path) return "the path";
  const std::optional<TokenRange> args = view.list_args();
  if (!args) return "";
  // The range is half open and leaves out the delimiters: for `#[a(b)]` it holds just `b`, with
  // `(` at `begin - 1` and `)` at `end`.
  if (tree.token(args->begin - 1).kind != TokenKind::Open || tree.token(args->end).kind != TokenKind::Close)
    return "list arguments outside their delimiters";
  return "";
}

std::string check_path(const Tree& tree, NodeId n) {
  const PathView view(tree, n);
  const std::vector<NodeId> segments = view.segments();
  if (segments.empty() || !all_of_kind(tree, segments, is_segment)) return "the segments";
  // Compared as two booleans, so a `::` the view misses fails just like one it reports without
  // cause.
  if (view.leading_colons() != tree.token(tree.first_token(n)).is_punct(':')) return "the leading `::`";
  const std::optional<TokenIndex> name = view.single_name();
  if (name && (segments.size() != 1 || tree.token(*name).kind != TokenKind::Ident)) return "the single name";
  return "";
}

std::string check_type_path(const Tree& tree, NodeId n) {
  const TypePathView view(tree, n);
  const Element first = *tree.begin(n);
  // The qualified self, the `<T as Tr>` of `<T as Tr>::X`, is looked for as the node's first
  // element, independently of what the view answers.
  const bool qself = first.is_node() && tree.kind(first.as_node()) == NodeKind::QSelf;
  if (view.qself().has_value() != qself) return "the qualified self";
  return check_path(tree, view.path().node());
}

std::string check_closure(const Tree& tree, NodeId n) {
  const ClosureView view(tree, n);
  if (!is_expr_kind(tree.kind(view.body()))) return "the body";
  // A closure that states its return type must have a block as its body, as in `|x: u8| -> u8 { x
  // }`; without one any expression will do.
  if (view.return_type() && tree.kind(view.body()) != NodeKind::ExprBlock) return "a return type before no block";
  return "";
}

std::string check_item(const Tree& tree, NodeId n) {
  const ItemView view(tree, n);
  const Token& keyword = tree.token(view.keyword());
  if (!keyword.is_ident("struct") && !keyword.is_ident("enum") && !keyword.is_ident("union")) return "the keyword";
  return tree.token(view.name()).kind == TokenKind::Ident ? "" : "a name that is not an identifier";
}

std::string check_enum_variant(const Tree& tree, NodeId n) {
  const VariantView view(tree, n);
  if (tree.token(view.name()).kind != TokenKind::Ident) return "a name that is not an identifier";
  // Walks the leading child nodes and stops at the first element that is a token. Up to there only
  // attributes and a visibility may stand.
  for (const Element* e = tree.begin(n); e != tree.end(n) && e->is_node(); ++e)
    if (tree.kind(e->as_node()) != NodeKind::Attribute && tree.kind(e->as_node()) != NodeKind::Visibility)
      return "a node before the name";
  return "";
}

// What does not fit its view, node by node; empty when all fit.
std::string check_views(const Tree& tree) {
  // The parents' kinds are collected in a pass of their own, since `check_field` needs them. The
  // root is nobody's child and keeps the initial `DeriveInput`.
  std::vector<NodeKind> parent(tree.nodes.size(), NodeKind::DeriveInput);
  for (uint32_t i = 0; i < tree.nodes.size(); ++i)
    for (NodeId child : tree.child_nodes(NodeId{i})) parent[child.index] = tree.kind(NodeId{i});
  for (uint32_t i = 0; i < tree.nodes.size(); ++i) {
    const NodeId n{i};
    std::string problem;
    switch (tree.kind(n)) {
      case NodeKind::DeriveInput: problem = check_item(tree, n); break;
      case NodeKind::Variant: problem = check_enum_variant(tree, n); break;
      case NodeKind::Lifetime: problem = check_lifetime(tree, n); break;
      case NodeKind::LifetimeParam:
      case NodeKind::TypeParam:
      case NodeKind::ConstParam: problem = check_generic_param(tree, n); break;
      case NodeKind::BoundLifetimes: problem = check_binder(tree, n); break;
      case NodeKind::LifetimePredicate:
      case NodeKind::TypePredicate: problem = check_predicate(tree, n); break;
      case NodeKind::Field: problem = check_field(tree, n, parent[i]); break;
      case NodeKind::Attribute: problem = check_attribute(tree, n); break;
      case NodeKind::Path: problem = check_path(tree, n); break;
      case NodeKind::TypePath: problem = check_type_path(tree, n); break;
      case NodeKind::ExprClosure: problem = check_closure(tree, n); break;
      // Kinds without a check above count as fitting.
      default: break;
    }
    // The first misfit ends the walk, so later ones show only once it is gone. The index after `#`
    // is the node's place in `tree.nodes`.
    if (!problem.empty()) return std::string(node_kind_name(tree.kind(n))) + " #" + std::to_string(i) + ": " + problem;
  }
  return "";
}

TEST(NodeViews, EveryNodeOfTheCorpusHasItsViewsLayout) {
  const auto files = corpus_files();
  // Without files the loop would run zero times and the test would pass having checked nothing.
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    const Tree tree = parse_input_ok(read_file(path));
    EXPECT_EQ(check_views(tree), "") << path.filename();
  }
}

TEST(NodeViews, WhatTheCorpusSeldomHolds) {
  // The first source brings bounds and defaults on all three kinds of parameter, binders in a
  // bound and in a predicate, and a path with leading `::`. The second has unnamed fields, list
  // arguments, a qualified self and a closure with a return type; the third has variants with
  // named fields, with unnamed ones and with a discriminant.
  const char* const sources[] = {
      "struct S<'a: 'b + 'c, 'b, T: for<'x> Fn(&'x u8) + ?Sized + use<'a, T> = u8, const N: usize = { 3 }>"
      " where for<'y> &'y T: Copy, 'a: 'b { #[doc = \"x\"] #[varn(prove_covariance_manually)] pub x: ::a::b<T> }",
      "struct S(#[a(b)] pub(crate) <T as Tr>::X, [u8; { let f = |x: u8| -> u8 { x }; f(1) as usize }]);",
      "enum E { A { unsafe x: u8 }, B(u8), C = 1 }",
  };
  for (const char* source : sources) EXPECT_EQ(check_views(parse_input_ok(source)), "") << source;
}

}  // namespace
}  // namespace varn
