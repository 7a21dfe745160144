#include "derive/emit.h"

#include "derive/attributes.h"
#include "derive/copy.h"
#include "derive/lifetimes.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

// How the marker shape proves a field. One whose type names the lifetime,
// or `Self` (the type at `'static` inside the implementation), has an
// implementation of Varnable checked; any other is checked to be
// `'static`. But one whose type is covariant in the lifetime by its form
// alone (`&'a Foreign`, `&'a dyn Tr`, `(&'a str, *const &'a u8)`), or that
// `#[varn(covariant)]` marks, is proven by the compiler's own variance: the
// field at `'static` taken as the field at `'varn`. It needs no
// implementation, and adds no bound, so that a shared reference to a type
// of another crate, which no implementation can be written for, derives.
// (`Self` and macros are no form: the first reaches the type's own
// variance, the second hides what it holds.)
enum class Proof : uint8_t { Varnable, Static, Variance };

Proof proof_of(const Field& f) {
  const TypeNames& names = f.names;
  if (!names.lifetime && !names.self_type) return Proof::Static;
  if (f.covariant_attribute || (f.covariant_by_form && !names.self_type && !names.macro)) return Proof::Variance;
  return Proof::Varnable;
}

// The checks in `match self`, and in `match output`.
bool in_first_arms(const Field& f) { return proof_of(f) != Proof::Static; }

// What the compiler reports at the pattern's binding: a field proven by
// variance that is not covariant.
bool proven_by_variance(const Field& f) { return proof_of(f) == Proof::Variance; }

// `let _: *const FieldTy<'varn> = __binding_N;` (or `&raw const self.field`
// for a packed struct): the field at `'static` taken as the field at the
// implementation's lifetime, `Self` written `Type<'varn, …>`. The tokens
// made for it are located at the field, where the compiler reports a field
// that is not covariant.
void append_variance_check(TokenBuilder& out, const Analysis& a, const Tree& input, const Field& f,
                           std::string_view packed_place) {
  append_lint_attributes(input, f.node, out);
  out.ident("let").ident("_").punct(':').punct('*', f.at).ident("const", f.at);
  const Lifetime lifetime = a.impl_lt.at(f.at);
  if (!f.names.self_type) {
    append_copy(out, input, f.type, Respan::Types, &a.lt_param_name, &lifetime);
  } else {
    TokenBuilder replaced;
    append_copy(replaced, input, f.type, Respan::Types, &a.lt_param_name, &lifetime);
    const TokenStream type = replaced.take();
    const Token* run = type.tokens.data();
    const Token* const end = run + type.size();
    for (const Token* t = run; t != end; ++t) {
      if (!t->is_ident("Self")) continue;
      out.push_all(run, t);
      run = t + 1;
      out.ident(a.type_name).punct('<').lifetime(lifetime).punct(',');
      for (size_t i = 0; i < a.params.size(); ++i) {
        if (i > 0) out.punct(',');
        out.ident(a.params[i].name);
      }
      out.punct('>');
    }
    out.push_all(run, end);
  }
  out.punct('=');
  if (packed_place.empty()) {
    out.ident(f.binding.at(f.at));
  } else {
    out.punct('&', f.at).ident("raw", f.at).ident("const", f.at);
    append_field_place(packed_place, f.at, f, out);
  }
  out.punct(';');
}

// `__varn_derive_require_…::<'varn, FieldTy<'static>>(&raw const __binding_N);`,
// or for a packed struct, whose fields no reference may point at,
// `…(&raw const self.field);` (`output.field` for the second check).
void append_check(TokenBuilder& out, std::string_view function, const Lifetime& static_lifetime,
                  const Analysis& a, const Tree& input, const Field& f, std::string_view packed_place) {
  if (proof_of(f) == Proof::Variance) {
    append_variance_check(out, a, input, f, packed_place);
    return;
  }
  append_lint_attributes(input, f.node, out);
  out.ident(function).op("::").punct('<').lifetime(a.impl_lt).punct(',');
  // The field's type, for an implementation; a `'static` one's the compiler
  // infers, so that a type of an old edition's form is not written again.
  if (proof_of(f) == Proof::Varnable)
    append_copy(out, input, f.type, Respan::Types, &a.lt_param_name, &static_lifetime);
  else
    out.ident("_");
  out.punct('>');
  out.open(Delimiter::Paren).punct('&').ident("raw").ident("const");
  if (packed_place.empty())
    out.ident(f.binding);
  else
    append_field_place(packed_place, Span::call_site(), f, out);
  out.close();
  out.punct(';');
}

// The marker shape's holes, each written straight into the output: the
// where predicates of fields that use a type parameter, one match arm per
// variant for each of the two checks, and what the checks point at.
class MarkerHoleWriter final : public emit_parts::SharedHoleWriter {
 public:
  using SharedHoleWriter::SharedHoleWriter;

  void write(Hole hole, TokenBuilder& out) const override {
    switch (hole) {
      case Hole::FieldBounds: write_bounds(out); return;
      case Hole::VarnableArms: write_arms(out, true); return;
      case Hole::StaticArms: write_arms(out, false); return;
      case Hole::Checked: write_checked(out); return;
      case Hole::ImplAttributes: write_impl_attributes(out); return;
      case Hole::ImplLt:
      case Hole::MutLt:
      case Hole::TypeName:
      case Hole::CallbackParam:
      case Hole::Varnable:
      case Hole::TypeParams:
      case Hole::TypeParamNames:
      case Hole::StaticBounds:
      case Hole::WherePredicates:
      case Hole::ImplFor:
      case Hole::WhereClause:
      case Hole::TransformMut:
        SharedHoleWriter::write(hole, out);
        return;
      VARN_FIELD_CHECK_HOLES(VARN_HOLE_CASE)
        not_filled();
    }
  }

  size_t size(Hole hole) const override {
    switch (hole) {
      case Hole::FieldBounds: return bounds_size();
      case Hole::VarnableArms: return arms_size(true);
      case Hole::StaticArms: return arms_size(false);
      case Hole::Checked: return a_.packed ? 1 : 4;
      case Hole::ImplAttributes: return impl_attributes_size();
      case Hole::ImplLt:
      case Hole::MutLt:
      case Hole::TypeName:
      case Hole::CallbackParam:
      case Hole::Varnable:
      case Hole::TypeParams:
      case Hole::TypeParamNames:
      case Hole::StaticBounds:
      case Hole::WherePredicates:
      case Hole::ImplFor:
      case Hole::WhereClause:
      case Hole::TransformMut:
        return SharedHoleWriter::size(hole);
      VARN_FIELD_CHECK_HOLES(VARN_HOLE_CASE)
        return 0;
    }
    return 0;
  }

 private:
  size_t type_size(const Field& f) const { return NodeView(input_, f.type).tokens().size(); }

  // What a variance check's `Self`s become, `Type<'varn, …>`.
  size_t self_room(const Field& f) const {
    if (!f.names.self_type || proof_of(f) != Proof::Variance) return 0;
    size_t room = 0;
    for (TokenIndex t = input_.first_token(f.type); t <= input_.last_token(f.type); ++t)
      room += input_.token(t).is_ident("Self") ? 5 + 2 * a_.params.size() : 0;
    return room;
  }

  // The type's lint attributes, and the allowances of its variants and
  // fields: the where clause repeats field types, which no attribute can
  // reach there, so what a field allows is allowed in all the impl.
  void write_impl_attributes(TokenBuilder& out) const {
    SharedHoleWriter::write(Hole::ImplAttributes, out);
    const Structure& s = a_.structure;
    std::vector<NodeId> nodes;
    if (!s.is_struct())
      for (const Variant& variant : s.variants) nodes.push_back(variant.node);
    for (const Field& f : s.fields) nodes.push_back(f.node);
    append_merged_allowances(input_, input_.root, nodes, out);
  }

  // At most what write_impl_attributes writes, and what the arms and
  // checks repeat of the same attributes.
  size_t impl_attributes_size() const {
    const Structure& s = a_.structure;
    size_t size = SharedHoleWriter::size(Hole::ImplAttributes);
    if (!s.is_struct())
      for (const Variant& variant : s.variants) size += 3 * lint_attribute_tokens(input_, variant.node);
    for (const Field& f : s.fields) size += 2 * lint_attribute_tokens(input_, f.node);
    return size;
  }

  // What write_bounds writes, token for token.
  size_t bounds_size() const {
    size_t size = 0;
    for (const Field& f : a_.structure.fields) {
      if (!has_bound(f)) continue;
      size += f.names.lifetime ? 2 * type_size(f) + 9 + SharedHoleWriter::size(Hole::Varnable) : type_size(f) + 4;
    }
    return size;
  }

  // At most what write_arms writes: a check is `function::<'varn, Type>(&raw const binding);`,
  // or with `place.key` for a packed struct's field; a pattern is at most
  // `Type::Variant { key: binding, … }`.
  size_t arms_size(bool varnable) const {
    const Structure& s = a_.structure;
    size_t size = a_.packed ? 0 : 4 + 10 * s.variants.size();  // `match x { }`; the patterns and `=> { }`
    for (const Field& f : s.fields) {
      if (!a_.packed) size += 4;  // in its pattern
      if (in_first_arms(f) == varnable) size += type_size(f) + (a_.packed ? 17 : 15) + self_room(f);
    }
    return size;
  }

  // A field that names a type parameter is bounded, but for what follows
  // from the impl's others (see write_bounds).
  static bool has_bound(const Field& f) {
    if (!f.names.type_param || f.names.self_type || proof_of(f) == Proof::Variance) return false;
    // `FieldTy: 'static` follows from every parameter's `T: 'static` when
    // the type names no lifetime but `'static` and no associated type: the
    // bound adds nothing but a second reading of the user's tokens.
    return f.names.lifetime || f.names.macro || f.names.projection;
  }

  // `FieldTy<'static>: 'static,` or
  // `FieldTy<'static>: ::varn::Varnable<'varn, Output = FieldTy<'varn>>,`.
  // A field that names `Self` adds none: its bound would ask for the
  // implementation it is part of, a cycle rustc refuses (E0275). Nor does
  // one proven by variance, which asks for no implementation. The
  // tokens made here resolve at the call site but report at the field's
  // type, the last at its last token, so that rustc shows an unsatisfied
  // predicate at the whole field type rather than at the derive.
  void write_bounds(TokenBuilder& out) const {
    const Lifetime static_lifetime = static_lt();
    for (const Field& f : a_.structure.fields) {
      if (!has_bound(f)) continue;
      const Span at = Span::call_site_at(input_.token(input_.first_token(f.type)).span);
      const Span end = Span::call_site_at(input_.token(input_.last_token(f.type)).span);
      append_copy(out, input_, f.type, Respan::Types, &a_.lt_param_name, &static_lifetime);
      out.punct(':', at);
      if (f.names.lifetime) {
        emit_parts::append_varnable_path(a_, out, at);
        out.punct('<', at).lifetime(a_.impl_lt.at(at)).punct(',', at);
        out.ident("Output", at).punct('=', at);
        append_copy(out, input_, f.type, Respan::Types, &a_.lt_param_name, &a_.impl_lt);
        out.punct('>', end);
      } else {
        out.lifetime(static_lifetime.at(end));
      }
      out.punct(',');
    }
  }

  // What a check function's parameter points at: the binding, a reference
  // to the field; for a packed struct, the field itself.
  void write_checked(TokenBuilder& out) const {
    if (!a_.packed) out.punct('&').lifetime(a_.impl_lt);
    out.ident("T");
  }

  // `match self { … }` (or `match output`) with one arm per variant,
  // checking the fields that are (or are not) checked as Varnable; for a
  // packed struct, the checks alone, through the fields' places.
  void write_arms(TokenBuilder& out, bool varnable) const {
    const Structure& s = a_.structure;
    const std::string_view function = varnable ? "__varn_derive_require_varnable" : "__varn_derive_require_static";
    const std::string_view scrutinee = varnable ? "self" : "output";
    const Lifetime static_lifetime = static_lt();  // made once, not once per field
    if (a_.packed) {
      for (const Field& f : s.fields)
        if (in_first_arms(f) == varnable) append_check(out, function, static_lifetime, a_, input_, f, scrutinee);
      return;
    }
    out.ident("match").ident(scrutinee).open(Delimiter::Brace);
    for (const Variant& variant : s.variants) {
      if (!s.is_struct()) append_lint_attributes(input_, variant.node, out);
      append_pattern(a_.type_name, s, variant, proven_by_variance, out);
      out.op("=>").open(Delimiter::Brace);
      for (const Field* f = s.begin(variant); f != s.end(variant); ++f)
        if (in_first_arms(*f) == varnable) append_check(out, function, static_lifetime, a_, input_, *f, std::string_view());
      out.close();
    }
    out.close();
  }
};

}  // namespace

TokenStream emit_marker(const Analysis& a, const Tree& input) {
  // The checks sit in never-executed blocks: they only make the compiler
  // prove, field by field, what the transmutes take for granted.
  static constexpr std::string_view kText = R"(
    $impl_for<'static, $type_param_names>
    $where_clause
        $field_bounds
    {
        type Output = $type_name<$impl_lt, $type_param_names>;
        #[inline]
        fn transform(&$impl_lt self) -> &$impl_lt Self::Output {
            if false {
                fn __varn_derive_require_varnable<$impl_lt: $impl_lt, T: $varnable<$impl_lt>,>(_t: *const $checked) {}
                $varnable_arms
            }
            let output = unsafe { ::core::mem::transmute::<&$impl_lt Self, &$impl_lt Self::Output>(self) };
            if false {
                fn __varn_derive_require_static<$impl_lt: $impl_lt, T: 'static,>(_t: *const $checked) {}
                $static_arms
            }
            output
        }
        #[inline]
        fn transform_owned(self) -> Self::Output {
            unsafe { ::core::mem::transmute::<Self, Self::Output>(self) }
        }
        #[inline]
        unsafe fn make(from: Self::Output) -> Self {
            unsafe { ::core::mem::transmute::<Self::Output, Self>(from) }
        }
        $transform_mut
    }
  )";
  static const OutputTemplate kImpl(kText);
  TokenBuilder out;
  kImpl.render(out, MarkerHoleWriter(a, input));
  return out.take();
}

}  // namespace varn
