#include "derive/copy.h"

#include "syntax/nodes.h"

namespace varn {

namespace {

bool is_macro_kind(NodeKind kind) {
  return kind == NodeKind::TypeMacro || kind == NodeKind::ExprMacro || kind == NodeKind::PatMacro;
}

// The keyword segments, and `$crate`, which resolve by their own span.
bool resolves_by_its_span(const Token& t) {
  return t.text == "$crate" ||
         (!t.raw && (t.text == "Self" || t.text == "self" || t.text == "super" || t.text == "crate"));
}

// A label (`'a: loop`, `break 'a`, `continue 'a`) is no lifetime.
bool is_label(NodeKind parent) {
  return parent == NodeKind::Label || parent == NodeKind::ExprBreak || parent == NodeKind::ExprContinue;
}

bool is_bare_object(const Tree& tree, NodeId object) {
  const Element first = *tree.begin(object);
  return !(first.is_token() && tree.token(first.as_token()).is_ident("dyn"));
}

}  // namespace

CopyMarks::CopyMarks(const Tree& tree, NodeId n, Respan respan, const Ident* target, const Lifetime* replacement)
    : tree_(tree), respan_(respan), target_(target), replacement_(replacement), first_(tree.first_token(n)) {
  marks_.assign(tree.last_token(n) - first_ + 1, static_cast<char>(kKeep));
  current_ = n;
  if (tree.kind(n) == NodeKind::Lifetime)  // a lifetime bound on its own
    replace(n, NodeKind::Lifetime);
  else
    walk(n, respan == Respan::None || respan == Respan::TraitPaths);
}

void CopyMarks::replace(NodeId lifetime_node, NodeKind parent) {
  if (target_ == nullptr || target_->raw || lifetime_name(tree_, lifetime_node).text != target_->text) return;
  const LifetimeView lifetime(tree_, lifetime_node);
  // A bound of a trait object that keeps its old edition's form, which the
  // compiler reads by the edition of its span: the replacement keeps the
  // user's spans.
  const bool in_bare_object =
      respan_ == Respan::None && parent == NodeKind::TypeTraitObject && is_bare_object(tree_, current_);
  mark(lifetime.apostrophe()) = in_bare_object ? kReplacedAtUser : kReplaced;
  mark(lifetime.name()) = kDropped;
}

void CopyMarks::walk(NodeId n, bool keep) {
  const NodeKind kind = tree_.kind(n);
  if (kind == NodeKind::Path) {
    walk_path(n, keep);
    return;
  }
  if (is_macro_kind(kind) || is_expr_kind(kind)) keep = true;
  if (kind == NodeKind::TypePath && respan_ == Respan::Types && TypePathView(tree_, n).single_name())
    keep = true;
  const bool trait_path = kind == NodeKind::TraitBound && respan_ != Respan::None;
  for (const Element* e = tree_.begin(n); e != tree_.end(n); ++e) {
    if (e->is_node()) {
      const NodeId child = e->as_node();
      // Labels keep their names; a trait's path may be written at the call
      // site whatever the policy.
      if (tree_.kind(child) == NodeKind::Lifetime) {
        current_ = n;
        if (!is_label(kind)) replace(child, kind);
        continue;
      }
      if (trait_path && tree_.kind(child) == NodeKind::Path) {
        walk_path(child, false);
        continue;
      }
      walk(child, keep);
      continue;
    }
    if (!keep) mark(e->as_token()) = kCallSite;
  }
  // `dyn` before a trait object of an old edition's form, where the copy
  // may change: the object then reads the same in every edition.
  if (kind == NodeKind::TypeTraitObject && respan_ != Respan::None && is_bare_object(tree_, n)) {
    mark(tree_.first_token(n)) |= kDynBefore;
  }
}

void CopyMarks::walk_path(NodeId path, bool keep) {
  bool past_first_segment = false;
  for (const Element* e = tree_.begin(path); e != tree_.end(path); ++e) {
    if (e->is_token()) {  // a `::`: the leading one keeps its span
      if (!keep && past_first_segment) mark(e->as_token()) = kCallSite;
      continue;
    }
    past_first_segment = true;
    const NodeId segment = e->as_node();
    const TokenIndex name = tree_.begin(segment)->as_token();
    const Token& t = tree_.token(name);
    if (!keep && t.kind == TokenKind::Ident && !resolves_by_its_span(t))
      mark(name) = !t.raw && is_later_keyword(t.text) ? kCallSiteRaw : kCallSite;
    // The segment's arguments are types, copied as the policy says.
    const bool types_keep = respan_ == Respan::None || respan_ == Respan::TraitPaths;
    for (const Element* a = tree_.begin(segment) + 1; a != tree_.end(segment); ++a) {
      if (a->is_node())
        walk(a->as_node(), types_keep || keep);
      else if (!types_keep && !keep)
        mark(a->as_token()) = kCallSite;
    }
  }
}

void CopyMarks::copy(TokenBuilder& out, TokenIndex begin, TokenIndex end) const {
  TokenIndex run = begin;  // the first token of a run copied as it is
  bool last_copied = false;
  for (TokenIndex t = begin; t < end; ++t) {
    char m = mark(t);
    if (m == kKeep) continue;
    out.copy(tree_, run, t);
    run = t + 1;
    last_copied = false;
    if (m & kDynBefore) {
      out.ident("dyn", Span::call_site_at(tree_.token(t).span));
      m &= ~kDynBefore;
    }
    switch (m) {
      case kDropped: continue;
      case kReplaced: out.punct('\'', Spacing::Joint, replacement_->span()).ident(replacement_->ident); continue;
      case kReplacedAtUser:
        out.punct('\'', Spacing::Joint, tree_.token(t).span);
        out.ident(replacement_->ident.at(tree_.token(t + 1).span));
        continue;
      default: break;
    }
    Token token = tree_.token(t);
    if (m != kKeep) token.span = Span::call_site_at(token.span);
    if (m == kCallSiteRaw) token.raw = true;
    out.push_all(&token, &token + 1);
    last_copied = true;
  }
  out.copy(tree_, run, end);
  // As TokenBuilder::copy: a mark joined to a token that does not follow.
  if (run == end && last_copied) out.unjoin_last();
}

void append_copy(TokenBuilder& out, const Tree& tree, NodeId n, Respan respan, const Ident* target,
                 const Lifetime* replacement) {
  CopyMarks(tree, n, respan, target, replacement).copy(out, tree.first_token(n), tree.last_token(n) + 1);
}

}  // namespace varn
