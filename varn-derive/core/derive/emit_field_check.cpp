#include "derive/emit_field_check.h"

#include <string>

#include "derive/emit.h"
#include "derive/lifetimes.h"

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

// `#[cfg(…)]`: the attribute whose path is the one plain segment `cfg`.
bool is_cfg_attribute(const Tree& tree, NodeId attribute) {
  auto path = tree.child_of_kind(attribute, NodeKind::Path);
  if (!path || tree.child_count(*path) != 1) return false;
  NodeId segment = tree.child(*path, 0).as_node();
  return tree.child_count(segment) == 1 && tree.token(tree.child(segment, 0).as_token()).is_ident("cfg");
}

// The `#[cfg]` attributes of a field or variant, copied onto what checks it,
// so that what the configuration leaves out is left out of the check too.
void copy_cfg_attributes(const Tree& tree, NodeId n, TokenBuilder& out) {
  for (const Element* e = tree.begin(n); e != tree.end(n); ++e)
    if (e->is_node() && tree.kind(e->as_node()) == NodeKind::Attribute && is_cfg_attribute(tree, e->as_node()))
      out.copy(tree, tree.first_token(e->as_node()), tree.last_token(e->as_node()) + 1);
}

bool has_cfg_attribute(const Tree& tree, NodeId n) {
  for (const Element* e = tree.begin(n); e != tree.end(n); ++e)
    if (e->is_node() && tree.kind(e->as_node()) == NodeKind::Attribute && is_cfg_attribute(tree, e->as_node()))
      return true;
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

class FieldCheckWriter {
 public:
  FieldCheckWriter(const Analysis& a, const Tree& input) : a_(a), input_(input) {
    // One flag per binding: whether the check converts it.
    size_t field = 0;
    for (const VariantView& variant : a.structure.variants) {
      for (const Binding& b : variant.bindings) {
        FieldTypeScan scan;
        const bool uses_lifetime = field < a.field_usages.size() && a.field_usages[field].uses_lifetime;
        if (uses_lifetime) scan = scan_field_type(input, b.type);
        checked_.push_back(uses_lifetime && !scan.has_macro ? (scan.names_self ? 2 : 1) : 0);
        if (checked_.back() != 0) size_ += 2 * emit_parts::token_count(input, b.type) + 20;
        ++field;
      }
    }
  }

  bool any() const { return size_ != 0; }

  HoleValue hole() const {
    HoleValue v;
    v.write = [](const void* w, TokenBuilder& out) { static_cast<const FieldCheckWriter*>(w)->write(out); };
    v.state = this;
    v.size = size_ + 8 * a_.structure.variants.size();
    return v;
  }

 private:
  void write(TokenBuilder& out) const {
    if (a_.structure.variants.size() == 1 && a_.structure.variants.front().enum_variant.text.empty()) {
      write_struct(a_.structure.variants.front(), out);
      return;
    }
    const std::vector<NodeId> variant_nodes = DeriveInput(input_).variants();
    out.ident("match").ident(kValue).open(Delimiter::Brace);
    size_t field = 0;
    // The variants with no field to check share one arm, but for those
    // whose `#[cfg]` an or-pattern cannot carry.
    bool shared_arm = false;
    for (size_t v = 0; v < a_.structure.variants.size(); ++v) {
      const VariantView& variant = a_.structure.variants[v];
      const size_t first = field;
      field += variant.bindings.size();
      bool any = false;
      for (size_t i = first; i < field && !any; ++i) any = checked_[i] != 0;
      if (!any && !has_cfg_attribute(input_, variant_nodes[v])) {
        shared_arm = true;
        continue;
      }
      copy_cfg_attributes(input_, variant_nodes[v], out);
      write_variant_pattern(variant, first, out);
      out.op("=>").open(Delimiter::Brace);
      for (size_t i = 0; i < variant.bindings.size(); ++i)
        if (checked_[first + i] != 0) write_conversion(variant.bindings[i], checked_[first + i] == 2, out);
      out.close();
    }
    if (shared_arm) {
      bool first_alternative = true;
      field = 0;
      for (size_t v = 0; v < a_.structure.variants.size(); ++v) {
        const VariantView& variant = a_.structure.variants[v];
        bool any = false;
        for (size_t i = 0; i < variant.bindings.size(); ++i) any = any || checked_[field + i] != 0;
        field += variant.bindings.size();
        if (any || has_cfg_attribute(input_, variant_nodes[v])) continue;
        if (!first_alternative) out.punct('|');
        first_alternative = false;
        write_variant_path(variant, out);
        out.open(Delimiter::Brace).punct('.', Spacing::Joint, Span::call_site()).punct('.').close();
      }
      out.op("=>").open(Delimiter::Brace).close();
    }
    out.close();
  }

  // `let __binding_N = &raw const __varn_value.field;` and its conversion,
  // for each field to check: a raw pointer, which a packed field allows.
  void write_struct(const VariantView& variant, TokenBuilder& out) const {
    for (size_t i = 0; i < variant.bindings.size(); ++i) {
      if (checked_[i] == 0) continue;
      const Binding& b = variant.bindings[i];
      const Span at = field_caret(input_, b);
      copy_cfg_attributes(input_, b.field, out);
      out.ident("let").ident(binding_name(b, at)).punct('=');
      out.punct('&', at).ident("raw", at).ident("const", at).ident(kValue, at).punct('.', at);
      write_field_key(b, i, at, out);
      out.punct(';');
      write_conversion(b, checked_[i] == 2, out);
    }
  }

  // `Type::Variant { name: __binding_0, 1: __binding_1, .. }`, binding the
  // fields to check only.
  void write_variant_pattern(const VariantView& variant, size_t first, TokenBuilder& out) const {
    write_variant_path(variant, out);
    out.open(Delimiter::Brace);
    for (size_t i = 0; i < variant.bindings.size(); ++i) {
      if (checked_[first + i] == 0) continue;
      const Binding& b = variant.bindings[i];
      const Span at = field_caret(input_, b);
      copy_cfg_attributes(input_, b.field, out);
      write_field_key(b, i, at, out);
      out.punct(':').ident(binding_name(b, at)).punct(',');
    }
    out.punct('.', Spacing::Joint, Span::call_site()).punct('.').close();
  }

  void write_variant_path(const VariantView& variant, TokenBuilder& out) const {
    out.ident(a_.type_name).op("::").ident(variant.enum_variant);
  }

  // A named field's name (with its own span, whose edition decides whether
  // it is a keyword), or a tuple field's position.
  static void write_field_key(const Binding& b, size_t position, Span at, TokenBuilder& out) {
    if (!b.field_name.text.empty())
      out.ident(b.field_name);
    else
      out.literal(std::to_string(position), at);
  }

  // `__binding_N`, resolved at the call site and reported at the field.
  static Ident binding_name(const Binding& b, Span at) { return Ident{b.name.text, false, at}; }

  // `let _: *const FieldTy<'varn> = __binding_N;`, the binding a pointer
  // to the field at `'static`.
  void write_conversion(const Binding& b, bool names_self, TokenBuilder& out) const {
    copy_cfg_attributes(input_, b.field, out);
    out.ident("let").ident("_").punct(':').punct('*').ident("const");
    write_field_type(b.type, names_self, out);
    out.punct('=').ident(binding_name(b, field_caret(input_, b))).punct(';');
  }

  // The field's type at the implementation's lifetime, `Self` written as
  // `Type<'varn, …>`.
  void write_field_type(NodeId ty, bool names_self, TokenBuilder& out) const {
    if (!names_self) {
      append_replacing_lifetime(out, a_.lt_param_name, input_, ty, a_.impl_lt);
      return;
    }
    TokenBuilder replaced;
    append_replacing_lifetime(replaced, a_.lt_param_name, input_, ty, a_.impl_lt);
    const TokenStream type = replaced.take();
    const Token* run = type.tokens.data();
    const Token* const end = run + type.size();
    for (const Token* t = run; t != end; ++t) {
      if (!t->is_ident("Self")) continue;
      out.push_all(run, t);
      run = t + 1;
      out.ident(a_.type_name).punct('<').lifetime(a_.impl_lt).punct(',');
      for (size_t i = 0; i < a_.type_param_names.size(); ++i) {
        if (i > 0) out.punct(',');
        out.ident(a_.type_param_names[i]);
      }
      out.punct('>');
    }
    out.push_all(run, end);
  }

  static constexpr std::string_view kValue = "__varn_value";

  const Analysis& a_;
  const Tree& input_;
  // Per binding, variants in order: 0 not checked, 1 checked, 2 checked and
  // its type names `Self`.
  std::string checked_;
  size_t size_ = 0;
};

// Bounds that name `Self` mean the implementation's `Self`, which the check,
// a free function, does not have.
bool bounds_name_self(const Analysis& a, const Tree& input) {
  for (NodeId param : a.type_params)
    if (names_self(input, param)) return true;
  for (NodeId predicate : a.where_predicates)
    if (names_self(input, predicate)) return true;
  return false;
}

}  // namespace

void append_field_check(const Analysis& a, const Tree& input, TokenBuilder& out) {
  static const OutputTemplate kCheck(R"(
    const _: () = {
        #[allow(clippy::multiple_bound_locations)]
        fn __varn_derive_check_fields<$impl_lt, $type_params>(__varn_value: &$impl_lt $type_name<'static, $type_param_names>)
        where
            $static_bounds
            $where_predicates
        {
            $field_checks
        }
    };
  )");
  const FieldCheckWriter checks(a, input);
  if (!checks.any() || bounds_name_self(a, input)) return;
  const emit_parts::SharedHoles shared(a, input);
  Bindings holes;
  shared.bind(holes);
  holes.bind("field_checks", checks.hole());
  kCheck.render(out, holes);
}

}  // namespace varn
