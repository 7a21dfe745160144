#include "derive/param_scan.h"

#include "derive/lifetimes.h"
#include "syntax/nodes.h"
#include "syntax/walk.h"

namespace varn {

namespace {

// Counts `varn` with only underscores in front of it: `'varn` needs one
// underscore in the generated names, `'_varn` two, and so on.
constexpr std::string_view kStem = "varn";

class ParamScan : public Visit {
 public:
  ParamScan(const Tree& tree, const Ident& lifetime, const IdentSet& type_params)
      : Visit(tree), lifetime_(lifetime), type_params_(type_params) {}

  void visit_Lifetime(NodeId n) override {
    if (name_of_lifetime(n) == lifetime_.unraw()) uses_lifetime = true;
    walk(n);
  }

  void visit_TypePath(NodeId n) override {
    if (const Token* name = single_identifier(n); name && type_params_.contains(name->text))
      uses_type_param = true;
    if (seek_self && begins_with_self(n)) uses_self = true;
    walk(n);
  }

  void visit_BoundLifetimes(NodeId n) override {
    for (NodeId param : BinderView(tree(), n).params()) {
      std::string_view name = tree().token(GenericParamView(tree(), param).name()).text;
      if (name.size() < kStem.size() || name.substr(name.size() - kStem.size()) != kStem) continue;
      std::string_view rest = name.substr(0, name.size() - kStem.size());
      if (rest.find_first_not_of('_') != std::string_view::npos) continue;
      if (underscore_count <= rest.size()) underscore_count = rest.size() + 1;
    }
    walk(n);
  }

  size_t underscore_count = 0;
  bool uses_lifetime = false;
  bool uses_type_param = false;
  bool uses_self = false;
  bool seek_self = false;

 private:
  // The identifier after the apostrophe, raw prefix removed.
  const std::string& name_of_lifetime(NodeId lt) const {
    return lifetime_name(tree(), lt).text;
  }

  // `Self`, `Self::X`: the path's first segment is `Self` (`<Self as Tr>::X`
  // holds it as a type of its own).
  bool begins_with_self(NodeId type_path) const {
    const std::optional<TokenIndex> first = TypePathView(tree(), type_path).path().first_name();
    return first && tree().token(*first).is_ident("Self");
  }

  // The path's identifier when the path is one plain segment (no leading
  // `::`, no arguments, no qualified self); nullptr otherwise.
  const Token* single_identifier(NodeId type_path) const {
    const std::optional<TokenIndex> name = TypePathView(tree(), type_path).single_name();
    return name ? &tree().token(*name) : nullptr;
  }

  const Ident& lifetime_;
  const IdentSet& type_params_;
};

}  // namespace

size_t binder_underscore_count(const Tree& tree, NodeId n) {
  static const Ident placeholder = ignored_lifetime_ident();
  static const IdentSet none;
  ParamScan v(tree, placeholder, none);
  v.visit(n);
  return v.underscore_count;
}

FieldUsage field_usage(const Ident& lifetime, const IdentSet& type_params, const Tree& tree, NodeId ty,
                       bool seek_self, size_t& underscore_count) {
  ParamScan v(tree, lifetime, type_params);
  v.seek_self = seek_self;
  v.visit(ty);
  if (underscore_count < v.underscore_count) underscore_count = v.underscore_count;
  return FieldUsage{v.uses_lifetime, v.uses_type_param, v.uses_self};
}

bool names_lifetime(const Ident& lifetime, const Tree& tree, NodeId n) {
  const IdentSet none;
  ParamScan v(tree, lifetime, none);
  v.visit(n);
  return v.uses_lifetime;
}

}  // namespace varn
