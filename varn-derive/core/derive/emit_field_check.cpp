#include "derive/emit_field_check.h"

#include <string>

#include "derive/emit.h"
#include "derive/helper_attribute.h"
#include "derive/lifetimes.h"
#include "syntax/nodes.h"
#include "syntax/walk.h"

namespace varn {

namespace {

// What one token walk over a field's type finds.
struct FieldTypeScan {
  bool has_macro = false;
  bool names_self = false;
};

FieldTypeScan scan_field_type(const Tree& tree, NodeId ty) {
  FieldTypeScan scan;
  for (TokenWalk walk(tree, ty); const Token* t = walk.next();) {
    const NodeKind owner = tree.kind(walk.owner());
    if (owner == NodeKind::TypeMacro || owner == NodeKind::ExprMacro) scan.has_macro = true;
    if (t->is_ident("Self")) scan.names_self = true;
  }
  return scan;
}

bool names_self(const Tree& tree, NodeId n) {
  for (TokenWalk walk(tree, n); const Token* t = walk.next();)
    if (t->is_ident("Self")) return true;
  return false;
}

// True when the type is covariant in the lifetime by its form alone: the
// lifetime stands only as the lifetime of references and in what shared
// references, raw `*const` pointers, slices, arrays and tuples hold. Such a
// field can never be what the check reports. A path naming the lifetime is
// not looked into (its variance is its definition's), but `Self` counts as
// naming nothing: what reaches the lifetime through it is left out anyway.
class SurelyCovariant : public Visit {
 public:
  SurelyCovariant(const Tree& tree, const Ident& lifetime) : Visit(tree), lifetime_(lifetime) {}
  bool holds = true;

  void visit_TypeReference(NodeId n) override { pointer(n); }
  void visit_TypePtr(NodeId n) override { pointer(n); }
  void visit_TypePath(NodeId n) override { opaque(n); }
  void visit_TypeBareFn(NodeId n) override { opaque(n); }
  void visit_TypeTraitObject(NodeId n) override { opaque(n); }
  void visit_TypeImplTrait(NodeId n) override { opaque(n); }
  void visit_TypeMacro(NodeId n) override { opaque(n); }
  void visit_TypeArray(NodeId n) override {  // the element, not the length
    if (std::optional<NodeId> element = first_type(n)) visit(*element);
  }

 private:
  // `&'a T` and `*const T` are covariant in what they hold; with `mut`,
  // invariant in it.
  void pointer(NodeId n) {
    for (const Element* e = tree().begin(n); e != tree().end(n); ++e)
      if (e->is_token() && tree().token(e->as_token()).is_ident("mut")) {
        if (std::optional<NodeId> pointee = first_type(n)) opaque(*pointee);
        return;
      }
    walk(n);
  }
  void opaque(NodeId n) {
    if (holds && names_lifetime(lifetime_, tree(), n)) holds = false;
  }
  std::optional<NodeId> first_type(NodeId n) const {
    for (const Element* e = tree().begin(n); e != tree().end(n); ++e)
      if (e->is_node() && is_type_kind(tree().kind(e->as_node()))) return e->as_node();
    return std::nullopt;
  }

  const Ident& lifetime_;
};

bool surely_covariant(const Tree& tree, const Ident& lifetime, NodeId ty) {
  SurelyCovariant scan(tree, lifetime);
  scan.visit(ty);
  return scan.holds;
}

// True when the two types are written with the same tokens: of two fields
// of one type, only the first needs the check.
bool same_type_tokens(const Tree& tree, NodeId a, NodeId b) {
  const TokenIndex a_first = tree.first_token(a), b_first = tree.first_token(b);
  const uint32_t count = tree.last_token(a) - a_first;
  if (tree.last_token(b) - b_first != count) return false;
  for (uint32_t i = 0; i <= count; ++i) {
    const Token& x = tree.token(a_first + i);
    const Token& y = tree.token(b_first + i);
    if (x.kind != y.kind || x.delimiter != y.delimiter || x.text != y.text) return false;
  }
  return true;
}

// `#[cfg(…)]`: the attribute whose path is the one plain segment `cfg`.
bool is_cfg_attribute(const Tree& tree, NodeId attribute) { return has_path(tree, attribute, "cfg"); }

// The `#[cfg]` attributes of a field or variant, copied onto what checks it,
// so that what the configuration leaves out is left out of the check too.
void copy_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (NodeId attribute : tree.children_of_kind(n, NodeKind::Attribute))
    if (is_cfg_attribute(tree, attribute)) out.copy(tree, tree.first_token(attribute), tree.last_token(attribute) + 1);
}

bool has_cfg_attribute(const Tree& tree, NodeId n) {
  for (NodeId attribute : tree.children_of_kind(n, NodeKind::Attribute))
    if (is_cfg_attribute(tree, attribute)) return true;
  return false;
}

// Where the compiler's caret goes for a field: its name, or the first token
// of a tuple field's type (past the invisible group of a macro fragment).
Span field_caret(const Tree& tree, const Binding& b) {
  if (!b.field_name.text.empty()) return Span::call_site_at(b.field_name.span);
  for (TokenIndex t = tree.first_token(b.type); t <= tree.last_token(b.type); ++t)
    if (tree.token(t).kind != TokenKind::Open && tree.token(t).kind != TokenKind::Close)
      return Span::call_site_at(tree.token(t).span);
  return Span::call_site();
}

// A type parameter with bounds of its own, which the where clause bounds
// by `'static` again: the check, a function, repeats both, where clippy asks
// for one place.
bool bounds_in_two_places(const Analysis& a, const Tree& input) {
  for (const GenericParam& param : a.params)
    if (param.kind == GenericParam::Kind::Type && GenericParamView(input, param.node).colon()) return true;
  return false;
}

const OutputTemplate& allow_bounds_in_two_places() {
  static constexpr std::string_view kText = "#[allow(clippy::multiple_bound_locations)]";
  static const OutputTemplate kAllow(kText);
  return kAllow;
}

// The writer of the check item's holes: the checks of the fields, planned
// once, and the attributes of the check function.
class FieldCheckWriter final : public emit_parts::SharedHoleWriter {
 public:
  FieldCheckWriter(const Analysis& a, const Tree& input) : SharedHoleWriter(a, input) {
    const std::vector<NodeId> variant_nodes = DeriveInput(input).variants();
    std::vector<NodeId> checked_types;  // of the fields checked so far that have no `#[cfg]`
    for (size_t v = 0; v < a.structure.variants.size(); ++v) {
      const bool variant_cfg = v < variant_nodes.size() && has_cfg_attribute(input, variant_nodes[v]);
      for (const Binding& b : a.structure.variants[v].bindings) {
        checked_.push_back(plan(b, variant_cfg, checked_types));
        if (checked_.back() != kSkip) size_ += NodeView(input, b.type).tokens().size() + 16;
      }
    }
  }

  bool any() const { return size_ != 0; }

  void write(Hole hole, TokenBuilder& out) const override {
    switch (hole) {
      case Hole::FieldChecks: write_checks(out); return;
      case Hole::CheckAttributes:
        if (bounds_in_two_places(a_, input_)) allow_bounds_in_two_places().write(out, *this);
        return;
      default: SharedHoleWriter::write(hole, out);
    }
  }

  size_t size(Hole hole) const override {
    switch (hole) {
      case Hole::FieldChecks: return size_ + 8 * a_.structure.variants.size();
      case Hole::CheckAttributes:
        return bounds_in_two_places(a_, input_) ? allow_bounds_in_two_places().size(*this) : 0;
      default: return SharedHoleWriter::size(hole);
    }
  }

 private:
  // What the check does with one field.
  enum Plan : char { kSkip, kCheck, kCheckNamingSelf };

  Plan plan(const Binding& b, bool variant_cfg, std::vector<NodeId>& checked_types) const {
    if (!b.usage.uses_lifetime) return kSkip;
    const FieldTypeScan scan = scan_field_type(input_, b.type);
    if (scan.has_macro || surely_covariant(input_, a_.lt_param_name, b.type)) return kSkip;
    if (!variant_cfg && !has_cfg_attribute(input_, b.field)) {
      for (NodeId earlier : checked_types)
        if (same_type_tokens(input_, earlier, b.type)) return kSkip;
      checked_types.push_back(b.type);
    }
    return scan.names_self ? kCheckNamingSelf : kCheck;
  }
  // The fields that name `Self` come last: when the type is not covariant,
  // they are not either, and the field to report is the one that makes it so.
  void write_checks(TokenBuilder& out) const {
    const bool is_struct =
        a_.structure.variants.size() == 1 && a_.structure.variants.front().enum_variant.text.empty();
    for (Plan plan : {kCheck, kCheckNamingSelf}) {
      if (checked_.find(static_cast<char>(plan)) == std::string::npos) continue;
      if (is_struct)
        write_struct(a_.structure.variants.front(), plan, out);
      else
        write_match(plan, out);
    }
  }

  bool variant_has(size_t first, const VariantView& variant, Plan plan) const {
    for (size_t i = first; i < first + variant.bindings.size(); ++i)
      if (checked_[i] == plan) return true;
    return false;
  }

  // One arm for each variant with a field of the plan, and one for the
  // others.
  void write_match(Plan plan, TokenBuilder& out) const {
    const std::vector<NodeId> variant_nodes = DeriveInput(input_).variants();
    out.ident("match").ident(kValue).open(Delimiter::Brace);
    bool others = false;
    size_t first = 0;
    for (size_t v = 0; v < a_.structure.variants.size(); first += a_.structure.variants[v++].bindings.size()) {
      const VariantView& variant = a_.structure.variants[v];
      if (!variant_has(first, variant, plan)) {
        others = true;
        continue;
      }
      copy_cfg_attributes(input_, variant_nodes[v], out);
      write_variant_pattern(variant, first, plan, out);
      out.op("=>").open(Delimiter::Brace);
      for (size_t i = 0; i < variant.bindings.size(); ++i)
        if (checked_[first + i] == plan) write_conversion(variant.bindings[i], plan, out);
      out.close();
    }
    if (others) out.ident("_").op("=>").open(Delimiter::Brace).close();
    out.close();
  }

  // `let _: *const FieldTy<'varn> = &raw const __varn_value.field;` for
  // each field of the plan: a raw pointer, which a packed field allows. The
  // compiler reports the declared type, which begins at the field here.
  void write_struct(const VariantView& variant, Plan plan, TokenBuilder& out) const {
    for (size_t i = 0; i < variant.bindings.size(); ++i) {
      if (checked_[i] != plan) continue;
      const Binding& b = variant.bindings[i];
      const Span at = field_caret(input_, b);
      copy_cfg_attributes(input_, b.field, out);
      out.ident("let").ident("_").punct(':').punct('*', at).ident("const", at);
      write_field_type(b.type, plan == kCheckNamingSelf, at, out);
      out.punct('=').punct('&', at).ident("raw", at).ident("const", at).ident(kValue, at).punct('.', at);
      write_field_key(b, at, out);
      out.punct(';');
    }
  }

  // `Type::Variant { name: __binding_0, 1: __binding_1, .. }`, binding the
  // fields of the plan only.
  void write_variant_pattern(const VariantView& variant, size_t first, Plan plan, TokenBuilder& out) const {
    write_variant_path(variant, out);
    out.open(Delimiter::Brace);
    for (size_t i = 0; i < variant.bindings.size(); ++i) {
      if (checked_[first + i] != plan) continue;
      const Binding& b = variant.bindings[i];
      const Span at = field_caret(input_, b);
      copy_cfg_attributes(input_, b.field, out);
      write_field_key(b, at, out);
      out.punct(':').ident(binding_name(b, at)).punct(',');
    }
    out.punct('.', Spacing::Joint, Span::call_site()).punct('.').close();
  }

  void write_variant_path(const VariantView& variant, TokenBuilder& out) const {
    out.ident(a_.type_name).op("::").ident(variant.enum_variant);
  }

  // A named field's name (with its own span, whose edition decides whether
  // it is a keyword), or a tuple field's position, the digits that end its
  // binding's name.
  static void write_field_key(const Binding& b, Span at, TokenBuilder& out) {
    if (!b.field_name.text.empty())
      out.ident(b.field_name);
    else
      out.literal(std::string_view(b.name.text).substr(b.name.text.find_last_not_of("0123456789") + 1), at);
  }

  // `__binding_N`, resolved at the call site and reported at the field.
  static Ident binding_name(const Binding& b, Span at) { return Ident{b.name.text, false, at}; }

  // `let _: *const FieldTy<'varn> = __binding_N;`, the binding a reference
  // to the field at `'static`: the compiler reports the binding.
  void write_conversion(const Binding& b, Plan plan, TokenBuilder& out) const {
    const Span at = field_caret(input_, b);
    copy_cfg_attributes(input_, b.field, out);
    out.ident("let").ident("_").punct(':').punct('*').ident("const");
    write_field_type(b.type, plan == kCheckNamingSelf, at, out);
    out.punct('=').ident(binding_name(b, at)).punct(';');
  }

  // The field's type at the implementation's lifetime, reported at `at`;
  // `Self` is written `Type<'varn, …>`.
  void write_field_type(NodeId ty, bool names_self, Span at, TokenBuilder& out) const {
    const Lifetime lifetime{Ident{a_.impl_lt.ident.text, a_.impl_lt.ident.raw, at}};
    if (!names_self) {
      append_replacing_lifetime(out, a_.lt_param_name, input_, ty, lifetime);
      return;
    }
    TokenBuilder replaced;
    append_replacing_lifetime(replaced, a_.lt_param_name, input_, ty, lifetime);
    const TokenStream type = replaced.take();
    const Token* run = type.tokens.data();
    const Token* const end = run + type.size();
    for (const Token* t = run; t != end; ++t) {
      if (!t->is_ident("Self")) continue;
      out.push_all(run, t);
      run = t + 1;
      out.ident(a_.type_name).punct('<').lifetime(lifetime).punct(',');
      for (size_t i = 0; i < a_.params.size(); ++i) {
        if (i > 0) out.punct(',');
        out.ident(a_.params[i].name);
      }
      out.punct('>');
    }
    out.push_all(run, end);
  }

  static constexpr std::string_view kValue = "__varn_value";

  // Per binding, variants in order.
  // (A string: compiled already, where a vector of plans would be compiled
  // for this alone.)
  std::string checked_;
  size_t size_ = 0;
};

// Bounds that name `Self` mean the implementation's `Self`, which the check,
// a free function, does not have.
bool bounds_name_self(const Analysis& a, const Tree& input) {
  for (const GenericParam& param : a.params)
    if (names_self(input, param.node)) return true;
  for (const WherePredicate& predicate : a.where_predicates)
    if (names_self(input, predicate.node)) return true;
  return false;
}

}  // namespace

void append_field_check(const Analysis& a, const Tree& input, TokenBuilder& out) {
  static constexpr std::string_view kText = R"(
    const _: () = {
        $check_attributes
        fn __varn_derive_check_fields<$impl_lt, $type_params>(__varn_value: &$impl_lt $type_name<'static, $type_param_names>)
        $where_clause
        {
            $field_checks
        }
    };
  )";
  static const OutputTemplate kCheck(kText);
  const FieldCheckWriter checks(a, input);
  if (!checks.any() || bounds_name_self(a, input)) return;
  kCheck.render(out, checks);
}

}  // namespace varn
