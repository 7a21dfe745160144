#include "derive/lifetimes.h"

#include "derive/panic.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_identifier(std::string_view s) {
  if (s.empty() || !is_ident_start(s[0])) return false;
  for (char c : s)
    if (!is_ident_continue(c)) return false;
  return true;
}

bool is_target(const Ident& target, const Tree& tree, NodeId lifetime) {
  return !target.raw && lifetime_name(tree, lifetime).text == target.text;
}

// A label (`'a: loop`, `break 'a`, `continue 'a`) in an expression inside
// the type is no lifetime: it keeps its name.
bool is_label(NodeKind parent) {
  return parent == NodeKind::Label || parent == NodeKind::ExprBreak || parent == NodeKind::ExprContinue;
}

// A bound of a trait object written without `dyn` (`Tr + 'a`, `'a + Tr`),
// which old editions allow: the compiler reads the object by the edition
// of its span, which its first and last bounds give, so a lifetime made in
// their place keeps the user's span.
bool bounds_bare_object(const Tree& tree, NodeId parent) {
  if (tree.kind(parent) != NodeKind::TypeTraitObject) return false;
  const Element first = *tree.begin(parent);
  return !(first.is_token() && tree.token(first.as_token()).is_ident("dyn"));
}

}  // namespace

Lifetime static_lt() { return Lifetime{Ident{"static", false, Span::call_site()}}; }

Lifetime custom_lt(std::string_view text) {
  if (text.size() < 2 || text[0] != '\'') panic("internal error: invalid lifetime text");
  std::string_view name = text.substr(1);
  bool raw = name.substr(0, 2) == "r#";
  if (raw) name.remove_prefix(2);
  if (!is_identifier(name)) panic("internal error: invalid lifetime text");
  return Lifetime{Ident{std::string(name), raw, Span::call_site()}};
}

Ident ignored_lifetime_ident() { return Ident{"_does_not_matter", false, Span::call_site()}; }

void append_replacing_lifetime(TokenBuilder& out, const Ident& target, const Tree& tree, NodeId ty,
                               const Lifetime& replacement) {
  // The type is copied in runs between the target lifetimes, whose
  // apostrophe and name are made anew; the delimiters of an invisible group
  // around them (a macro fragment) are copied with the runs.
  TokenIndex run = tree.first_token(ty);
  for (TokenWalk walk(tree, ty); const Token* t = walk.next();) {
    const NodeId owner = walk.owner();
    if (t->kind != TokenKind::Punct || tree.kind(owner) != NodeKind::Lifetime || !is_target(target, tree, owner) ||
        is_label(tree.kind(walk.owner_parent())))
      continue;
    const LifetimeView lifetime(tree, owner);
    out.copy(tree, run, lifetime.apostrophe());
    if (bounds_bare_object(tree, walk.owner_parent())) {
      out.punct('\'', Spacing::Joint, tree.token(lifetime.apostrophe()).span);
      out.ident(Ident{replacement.ident.text, replacement.ident.raw, tree.token(lifetime.name()).span});
    } else {
      out.punct('\'', Spacing::Joint, replacement.span()).ident(replacement.ident);
    }
    run = lifetime.name() + 1;
    walk.next();
  }
  out.copy(tree, run, tree.last_token(ty) + 1);
}

}  // namespace varn
