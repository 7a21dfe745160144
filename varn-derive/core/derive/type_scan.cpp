#include "derive/type_scan.h"

#include "derive/lifetimes.h"
#include "syntax/nodes.h"
#include "syntax/walk.h"

namespace varn {

namespace {

// Counts `varn` with only underscores in front of it: `'varn` needs one
// underscore in the generated names, `'_varn` two, and so on.
constexpr std::string_view kStem = "varn";

// One walk answers every question of TypeScan.
class TypeScanner : public Walk<TypeScanner> {
 public:
  TypeScanner(const Tree& tree, const Ident& lifetime, const IdentSet& type_params)
      : Walk(tree), lifetime_(lifetime), type_params_(type_params) {}

  TypeScan result;

  void visit_Lifetime(NodeId n) {
    if (lifetime_name(tree(), n).text != lifetime_.unraw()) return;
    result.names.lifetime = true;
    if (reach_ == Reach::Opaque) result.covariant_by_form = false;
  }

  void visit_TypePath(NodeId n) {
    const TypePathView path(tree(), n);
    if (path.qself()) {
      result.names.projection = true;
    } else if (const std::optional<TokenIndex> name = path.single_name()) {
      if (type_params_.contains(tree().token(*name).text)) result.names.type_param = true;
    } else if (const Token& first = tree().token(tree().first_token(n));
               first.kind == TokenKind::Ident && type_params_.contains(first.text)) {
      result.names.projection = true;
    }
    opaque(n);
  }

  void visit_PathSegment(NodeId n) {
    const Token& name = tree().token(tree().begin(n)->as_token());
    if (name.text.size() == 4 && name.text[0] == 'S' && name.is_ident("Self")) result.names.self_type = true;
    walk(n);
  }

  void visit_BoundLifetimes(NodeId n) {
    for (NodeId param : BinderView(tree(), n).params()) {
      std::string_view name = tree().token(GenericParamView(tree(), param).name()).text;
      if (name.size() < kStem.size() || name.substr(name.size() - kStem.size()) != kStem) continue;
      std::string_view rest = name.substr(0, name.size() - kStem.size());
      if (rest.find_first_not_of('_') != std::string_view::npos) continue;
      if (result.underscore_count <= rest.size()) result.underscore_count = rest.size() + 1;
    }
    walk(n);
  }

  void visit_TypeReference(NodeId n) { pointer(n); }
  void visit_TypePtr(NodeId n) { pointer(n); }
  void visit_TypeBareFn(NodeId n) { opaque(n); }
  void visit_TypeTraitObject(NodeId n) { opaque(n); }
  void visit_TypeImplTrait(NodeId n) { opaque(n); }
  void visit_TypeMacro(NodeId n) { macro(n); }
  void visit_ExprMacro(NodeId n) { macro(n); }
  void visit_PatMacro(NodeId n) { macro(n); }

  // The element keeps the reach of the array; its length is an expression,
  // whose lifetimes can only be labels.
  void visit_TypeArray(NodeId n) {
    bool element = true;
    for (const Element* e = tree().begin(n); e != tree().end(n); ++e) {
      if (!e->is_node()) continue;
      if (element) {
        visit(e->as_node());
        element = false;
      } else {
        within(Reach::Length, e->as_node());
      }
    }
  }

 private:
  // How the walk reached the node: through what is covariant by its form
  // only; into something whose variance only the compiler knows; or into an
  // array's length, which is no part of the type's variance.
  enum class Reach : uint8_t { Covariant, Opaque, Length };

  // Walks the node reached as `reach`; below an opaque node or a length,
  // the first of them decides.
  void within(Reach reach, NodeId n) {
    const Reach outer = reach_;
    if (outer == Reach::Covariant) reach_ = reach;
    visit(n);
    reach_ = outer;
  }

  void opaque(NodeId n) {
    const Reach outer = reach_;
    if (outer == Reach::Covariant) reach_ = Reach::Opaque;
    walk(n);
    reach_ = outer;
  }

  // `&'a T` and `*const T` are covariant in what they hold; with `mut`,
  // invariant in it (the lifetime of a `&'a mut` itself stays covariant).
  void pointer(NodeId n) {
    bool mut = false;
    for (const Element* e = tree().begin(n); e != tree().end(n); ++e) {
      if (e->is_token()) {
        mut = mut || tree().token(e->as_token()).is_ident("mut");
      } else if (mut && is_type_kind(tree().kind(e->as_node()))) {
        within(Reach::Opaque, e->as_node());
      } else {
        visit(e->as_node());
      }
    }
  }

  // The tokens of a macro invocation are not parsed, but `Self` among them
  // may be what it expands to.
  void macro(NodeId n) {
    result.names.macro = true;
    for (const Element* e = tree().begin(n); e != tree().end(n); ++e)
      if (e->is_token() && tree().token(e->as_token()).is_ident("Self")) result.names.self_type = true;
    opaque(n);
  }

  const Ident& lifetime_;
  const IdentSet& type_params_;
  Reach reach_ = Reach::Covariant;
};

// Finds a `Cow` whose type arguments name the lifetime.
class CowFinder : public Walk<CowFinder> {
 public:
  CowFinder(const Tree& tree, const Ident& lifetime) : Walk(tree), lifetime_(lifetime) {}
  bool found = false;

  void visit_PathSegment(NodeId n) {
    if (tree().token(tree().begin(n)->as_token()).is_ident("Cow"))
      if (const std::optional<NodeId> args = tree().child_of_kind(n, NodeKind::AngleArgs))
        for (const Element* e = tree().begin(*args); e != tree().end(*args); ++e)
          if (e->is_node() && is_type_kind(tree().kind(e->as_node())) && names_lifetime(lifetime_, tree(), e->as_node()))
            found = true;
    walk(n);
  }

 private:
  const Ident& lifetime_;
};

}  // namespace

bool holds_cow_of_lifetime(const Ident& lifetime, const Tree& tree, NodeId n) {
  CowFinder finder(tree, lifetime);
  finder.visit(n);
  return finder.found;
}

TypeScan scan_type(const Ident& lifetime, const IdentSet& type_params, const Tree& tree, NodeId ty) {
  TypeScanner scanner(tree, lifetime, type_params);
  scanner.visit(ty);
  return scanner.result;
}

namespace {

// What a scan finds that needs no lifetime and no type parameter.
TypeScan scan_without_names(const Tree& tree, NodeId n) {
  static const Ident placeholder = ignored_lifetime_ident();
  static const IdentSet none;
  return scan_type(placeholder, none, tree, n);
}

}  // namespace

size_t binder_underscore_count(const Tree& tree, NodeId n) { return scan_without_names(tree, n).underscore_count; }

bool names_lifetime(const Ident& lifetime, const Tree& tree, NodeId n) {
  static const IdentSet none;
  return scan_type(lifetime, none, tree, n).names.lifetime;
}

bool names_self(const Tree& tree, NodeId n) { return scan_without_names(tree, n).names.self_type; }

}  // namespace varn
