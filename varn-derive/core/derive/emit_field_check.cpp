#include "derive/emit_field_check.h"

#include "derive/attributes.h"
#include "derive/emit.h"
#include "derive/lifetimes.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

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

constexpr std::string_view kValue = "__varn_value";

// The writer of the check item's holes: the plan's checks, and the
// attributes of the check function.
class FieldCheckHoleWriter final : public emit_parts::SharedHoleWriter {
 public:
  FieldCheckHoleWriter(const Analysis& a, const Tree& input, const FieldCheckPlan& plan)
      : SharedHoleWriter(a, input), plan_(plan) {}

  void write(Hole hole, TokenBuilder& out) const override {
    switch (hole) {
      case Hole::FieldChecks:
        write_checks(out);
        return;
      case Hole::CheckAttributes:
        if (bounds_in_two_places(a_, input_)) allow_bounds_in_two_places().write(out, *this);
        return;
      VARN_SHARED_HOLES(VARN_HOLE_CASE)
        SharedHoleWriter::write(hole, out);
        return;
      VARN_MARKER_HOLES(VARN_HOLE_CASE)
        not_filled();
    }
  }

  size_t size(Hole hole) const override {
    switch (hole) {
      case Hole::FieldChecks: return checks_size();
      case Hole::CheckAttributes:
        return bounds_in_two_places(a_, input_) ? allow_bounds_in_two_places().size(*this) : 0;
      VARN_SHARED_HOLES(VARN_HOLE_CASE)
        return SharedHoleWriter::size(hole);
      VARN_MARKER_HOLES(VARN_HOLE_CASE)
        return 0;
    }
    return 0;
  }

 private:
  // At most what write_checks writes. A struct's field is
  // `let _: *const Type = &raw const __varn_value.key;`; an enum has per
  // step `match __varn_value { … _ => {} }`, per arm
  // `Type::Variant { … .. } => { … }`, and per field `key: binding,` in the
  // pattern and `let _: *const Type = binding;`. Each field's `#[cfg]`
  // attributes may come twice, a variant's twice (an arm in each step), and
  // each `Self` becomes `Type<'varn, …>`.
  size_t checks_size() const {
    const Structure& s = a_.structure;
    size_t size = s.is_struct() ? 0 : 2 * 9;
    for (const Variant& variant : s.variants) {
      bool any = false;
      for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i) {
        if (plan_.step(i) == FieldCheckPlan::kSkip) continue;
        any = true;
        const Field& f = s.fields[i];
        const TokenRange type = NodeView(input_, f.type).tokens();
        size += type.size() + 13;
        if (f.has_cfg) size += 2 * cfg_attribute_tokens(input_, f.node);
        if (f.names.self_type)
          for (TokenIndex t = type.begin; t < type.end; ++t)
            size += input_.token(t).is_ident("Self") ? 4 + 2 * a_.params.size() : 0;
      }
      if (any && !s.is_struct()) size += 2 * (12 + (variant.has_cfg ? cfg_attribute_tokens(input_, variant.node) : 0));
    }
    return size;
  }

  // The fields that do not name `Self` are checked first, then those that
  // do.
  void write_checks(TokenBuilder& out) const {
    for (FieldCheckPlan::Step step : {FieldCheckPlan::kCheck, FieldCheckPlan::kCheckNamingSelf}) {
      if (!plan_.any(step)) continue;
      if (a_.structure.is_struct())
        write_struct(step, out);
      else
        write_match(step, out);
    }
  }

  // `let _: *const FieldTy<'varn> = &raw const __varn_value.field;` for
  // each field of the step: a raw pointer, which a packed field allows. The
  // compiler reports the declared type, which begins at the field here.
  void write_struct(FieldCheckPlan::Step step, TokenBuilder& out) const {
    const Structure& s = a_.structure;
    for (size_t i = 0; i < s.fields.size(); ++i) {
      if (plan_.step(i) != step) continue;
      const Field& f = s.fields[i];
      append_cfg_attributes(input_, f.node, out);
      out.ident("let").ident("_").punct(':').punct('*', f.at).ident("const", f.at);
      write_field_type(f, out);
      out.punct('=').punct('&', f.at).ident("raw", f.at).ident("const", f.at);
      append_field_place(kValue, f.at, f, out);
      out.punct(';');
    }
  }

  // One arm for each variant with a field of the step, and one for the
  // others.
  void write_match(FieldCheckPlan::Step step, TokenBuilder& out) const {
    const Structure& s = a_.structure;
    out.ident("match").ident(kValue).open(Delimiter::Brace);
    bool others = false;
    for (const Variant& variant : s.variants) {
      bool any = false;
      for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i)
        any = any || plan_.step(i) == step;
      if (!any) {
        others = true;
        continue;
      }
      append_cfg_attributes(input_, variant.node, out);
      write_variant_pattern(variant, step, out);
      out.op("=>").open(Delimiter::Brace);
      for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i)
        if (plan_.step(i) == step) write_conversion(s.fields[i], out);
      out.close();
    }
    if (others) out.ident("_").op("=>").open(Delimiter::Brace).close();
    out.close();
  }

  // `Type::Variant { name: __binding_0, 1: __binding_1, .. }`, binding the
  // fields of the step only.
  void write_variant_pattern(const Variant& variant, FieldCheckPlan::Step step, TokenBuilder& out) const {
    out.ident(a_.type_name).op("::").ident(variant.name);
    out.open(Delimiter::Brace);
    for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i) {
      if (plan_.step(i) != step) continue;
      const Field& f = a_.structure.fields[i];
      append_cfg_attributes(input_, f.node, out);
      append_field_key(f, out);
      out.punct(':').ident(binding_name(f)).punct(',');
    }
    out.punct('.', Spacing::Joint, Span::call_site()).punct('.').close();
  }

  // `__binding_N`, resolved at the call site and reported at the field.
  static Ident binding_name(const Field& f) { return Ident{f.binding.text, false, f.at}; }

  // `let _: *const FieldTy<'varn> = __binding_N;`, the binding a reference
  // to the field at `'static`: the compiler reports the binding.
  void write_conversion(const Field& f, TokenBuilder& out) const {
    append_cfg_attributes(input_, f.node, out);
    out.ident("let").ident("_").punct(':').punct('*').ident("const");
    write_field_type(f, out);
    out.punct('=').ident(binding_name(f)).punct(';');
  }

  // The field's type at the implementation's lifetime, reported at the
  // field; `Self` is written `Type<'varn, …>`.
  void write_field_type(const Field& f, TokenBuilder& out) const {
    const Lifetime lifetime{Ident{a_.impl_lt.ident.text, a_.impl_lt.ident.raw, f.at}};
    if (!f.names.self_type) {
      append_replacing_lifetime(out, a_.lt_param_name, input_, f.type, lifetime);
      return;
    }
    TokenBuilder replaced;
    append_replacing_lifetime(replaced, a_.lt_param_name, input_, f.type, lifetime);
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

  const FieldCheckPlan& plan_;
};

}  // namespace

void append_field_check(const Analysis& a, const Tree& input, const FieldCheckPlan& plan, TokenBuilder& out) {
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
  if (plan.empty()) return;
  kCheck.render(out, FieldCheckHoleWriter(a, input, plan));
}

}  // namespace varn
