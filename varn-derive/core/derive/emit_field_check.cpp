#include "derive/emit_field_check.h"

#include "derive/attributes.h"
#include "derive/emit.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

constexpr std::string_view kValue = "__varn_value";
constexpr std::string_view kShorter = "__varn_shorter";
constexpr std::string_view kField = "__varn_field";
constexpr std::string_view kShorten = "__varn_derive_shorten";

// The writer of the check item's holes: the plan's checks, the type's lint
// attributes, and the parameters with all their bounds in the where clause
// (a function that bounds a parameter in both places is what clippy asks
// to write in one).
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
        append_lint_attributes(input_, input_.root, out);
        return;
      case Hole::CheckTypeName:
        out.ident(at_call_site(a_.type_name));
        return;
      case Hole::StaticBounds:  // with the parameters' own bounds, which stand here alone
        for (const GenericParam& param : a_.params) append_param_bounds(a_, input_, param, out);
        SharedHoleWriter::write(hole, out);
        return;
      case Hole::TypeParams:
        emit_parts::append_params(a_, input_, ParamForm::NameOnly, out);
        return;
      case Hole::ImplLt:
      case Hole::MutLt:
      case Hole::TypeName:
      case Hole::CallbackParam:
      case Hole::Varnable:
      case Hole::TypeParamNames:
      case Hole::WherePredicates:
      case Hole::ImplAttributes:
      case Hole::ImplFor:
      case Hole::WhereClause:
      case Hole::TransformMut:
        SharedHoleWriter::write(hole, out);
        return;
      VARN_MARKER_HOLES(VARN_HOLE_CASE)
        not_filled();
    }
  }

  size_t size(Hole hole) const override {
    switch (hole) {
      case Hole::FieldChecks: return checks_size();
      case Hole::CheckAttributes: return lint_attribute_tokens(input_, input_.root);
      case Hole::CheckTypeName: return 1;
      VARN_SHARED_HOLES(VARN_HOLE_CASE)
        return SharedHoleWriter::size(hole);
      VARN_MARKER_HOLES(VARN_HOLE_CASE)
        return 0;
    }
    return 0;
  }

 private:
  // What write_checks writes, a group's delimiters counted as two tokens.
  // A struct's field is `{ let __varn_field = &raw const __varn_value.key;
  // __varn_derive_shorten(&raw mut __varn_shorter.key, __varn_field); }`
  // (24). An enum has per step `match (__varn_value, &mut *__varn_shorter)
  // { … _ => {} }` (16); per variant and step with a field of the step,
  // `(Type::Variant { .. }, Type::Variant { .. }) => { … }` (23); per field
  // `key: binding,` in each pattern and `__varn_derive_shorten(&raw mut
  // *shorter, &raw const *binding);` (23). A field's `#[cfg]` attributes
  // come three times, a variant's once in each of its arms.
  size_t checks_size() const {
    const Structure& s = a_.structure;
    size_t size = 0;
    for (FieldCheckPlan::Step step : {FieldCheckPlan::kCheck, FieldCheckPlan::kCheckNamingSelf}) {
      if (!plan_.any(step)) continue;
      if (!s.is_struct()) size += 16;
      for (const Variant& variant : s.variants) {
        bool any = false;
        for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i) {
          if (plan_.step(i) != step) continue;
          any = true;
          size += s.is_struct() ? 24 : 23;
          if (s.fields[i].has_cfg) size += 3 * cfg_attribute_tokens(input_, s.fields[i].node);
        }
        if (any && !s.is_struct()) size += 23 + (variant.has_cfg ? cfg_attribute_tokens(input_, variant.node) : 0);
      }
    }
    return size;
  }

  // The fields that do not name `Self` are checked first, then those that
  // do: when the type is not covariant, they are not either, and the field
  // to report is the one that makes it so.
  void write_checks(TokenBuilder& out) const {
    for (FieldCheckPlan::Step step : {FieldCheckPlan::kCheck, FieldCheckPlan::kCheckNamingSelf}) {
      if (!plan_.any(step)) continue;
      if (a_.structure.is_struct())
        write_struct(step, out);
      else
        write_match(step, out);
    }
  }

  // `let __varn_field = &raw const __varn_value.key;` and
  // `__varn_derive_shorten(&raw mut __varn_shorter.key, __varn_field);` for
  // each field of the step: raw pointers, which a packed field allows. The
  // compiler reports the pointer at `'static` that the call cannot take as
  // one at `'varn`, located at the field.
  void write_struct(FieldCheckPlan::Step step, TokenBuilder& out) const {
    const Structure& s = a_.structure;
    for (size_t i = 0; i < s.fields.size(); ++i) {
      if (plan_.step(i) != step) continue;
      const Field& f = s.fields[i];
      append_cfg_attributes(input_, f.node, out);
      out.open(Delimiter::Brace, f.at);
      out.ident("let", f.at).ident(kField, f.at).punct('=', f.at);
      write_raw_place("const", kValue, f, out);
      out.punct(';', f.at).ident(kShorten, f.at).open(Delimiter::Paren, f.at);
      write_raw_place("mut", kShorter, f, out);
      out.punct(',', f.at).ident(kField, f.at).close().punct(';', f.at);
      out.close();
    }
  }

  // `&raw const base.key` (or `mut`), at the field.
  void write_raw_place(std::string_view mutability, std::string_view base, const Field& f, TokenBuilder& out) const {
    out.punct('&', f.at).ident("raw", f.at).ident(mutability, f.at).ident(base, f.at).punct('.', f.at);
    write_key(f, out);
  }

  // A named field's name at the call site, or a tuple field's position.
  static void write_key(const Field& f, TokenBuilder& out) {
    if (f.name.text.empty())
      append_field_key(f, out);
    else
      out.ident(at_call_site(f.name));
  }

  // One arm for each variant with a field of the step, and one for the
  // others.
  void write_match(FieldCheckPlan::Step step, TokenBuilder& out) const {
    const Structure& s = a_.structure;
    // `&mut *`: a second match, for the fields that name `Self`, takes it
    // again.
    out.ident("match").open(Delimiter::Paren).ident(kValue).punct(',');
    out.punct('&').ident("mut").punct('*').ident(kShorter).close();
    out.open(Delimiter::Brace);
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
      out.open(Delimiter::Paren);
      write_variant_pattern(variant, step, false, out);
      out.punct(',');
      write_variant_pattern(variant, step, true, out);
      out.close().op("=>").open(Delimiter::Brace);
      for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i) {
        if (plan_.step(i) != step) continue;
        const Field& f = s.fields[i];
        append_cfg_attributes(input_, f.node, out);
        out.ident(kShorten, f.at).open(Delimiter::Paren, f.at);
        out.punct('&', f.at).ident("raw", f.at).ident("mut", f.at).punct('*', f.at).ident(binding(f, true));
        out.punct(',', f.at);
        out.punct('&', f.at).ident("raw", f.at).ident("const", f.at).punct('*', f.at).ident(binding(f, false));
        out.close().punct(';', f.at);
      }
      out.close();
    }
    // The pairs of different variants, when there are two.
    if (others || s.variants.size() > 1) out.ident("_").op("=>").open(Delimiter::Brace).close();
    out.close();
  }

  // `Type::Variant { key: __binding_0, .. }`, binding the fields of the step
  // only, the shorter value's with bindings of their own.
  void write_variant_pattern(const Variant& variant, FieldCheckPlan::Step step, bool shorter,
                             TokenBuilder& out) const {
    out.ident(at_call_site(a_.type_name)).op("::").ident(at_call_site(variant.name));
    out.open(Delimiter::Brace);
    for (uint32_t i = variant.first_field; i < variant.first_field + variant.field_count; ++i) {
      if (plan_.step(i) != step) continue;
      const Field& f = a_.structure.fields[i];
      append_cfg_attributes(input_, f.node, out);
      write_key(f, out);
      out.punct(':').ident(binding(f, shorter)).punct(',');
    }
    out.punct('.', Spacing::Joint, Span::call_site()).punct('.').close();
  }

  // `__binding_N` for the field of the value at `'static`,
  // `__varn_shorter_N` for the other's: resolved at the call site and
  // reported at the field, where the compiler points when the first cannot
  // be taken as the second.
  static Ident binding(const Field& f, bool shorter) {
    return shorter ? numbered_name("__varn_shorter_", f.index, f.at) : f.binding.at(f.at);
  }

  const FieldCheckPlan& plan_;
};

}  // namespace

void append_field_check(const Analysis& a, const Tree& input, const FieldCheckPlan& plan, TokenBuilder& out) {
  // `__varn_derive_shorten` takes the pointer at `'static` as one at
  // `'varn`: a `*mut` pins its type to the field's exactly, where any other
  // pointer, or a value, could be taken as some type both fit.
  static constexpr std::string_view kText = R"(
    $check_attributes
    const _: () = {
        fn __varn_derive_check_fields<$impl_lt, $type_params>(
            __varn_value: &$impl_lt $check_type_name<'static, $type_param_names>,
            __varn_shorter: &$impl_lt mut $check_type_name<$impl_lt, $type_param_names>,
        )
        $where_clause
        {
            fn __varn_derive_shorten<T: ?::core::marker::Sized>(_: *mut T, _: *const T) {}
            $field_checks
        }
    };
  )";
  static const OutputTemplate kCheck(kText);
  if (plan.empty()) return;
  kCheck.render(out, FieldCheckHoleWriter(a, input, plan));
}

}  // namespace varn
