/*
 * Generates the impl whose conversions are transmutes, together with compile-time checks on each
 * field. The fields are gone through once, pairing each binding with its usage flags, to collect
 * where predicates and the match arms of two checks. Those streams then fill the holes of a fixed
 * template, next to the holes shared with other shapes. The order matters: the arms and predicates
 * must be finished before the render reads them.
 */
#include <deque>

#include "emit.h"
#include "lifetimes.h"
#include "panic.h"

namespace varn {

namespace {

// What the fields contribute: the where predicates of fields that use a type
// parameter, and one match arm per variant for each of the two checks.
struct FieldChecks {
  // One predicate for each field that mentions a type parameter, in field order, without its
  // comma.
  std::vector<TokenStream> field_bounds;
  TokenBuilder varnable_arms;
  TokenBuilder static_arms;
};

TokenStream type_tokens(const Tree& t) { return render_node(t, t.root); }

// `__varn_derive_require_…::<'varn, FieldTy<'static>>(&raw const __binding_N);`
void append_check(TokenBuilder& out, const char* function, const Lifetime& impl_lt,
                  const TokenStream& field_type, const Ident& binding) {
  // Matching on a reference makes the binding a reference too, so the raw pointer to it has the
  // type `*const &'varn FieldTy` that the helper functions in the template take.
  out.ident(function).op("::").punct('<').lifetime(impl_lt).punct(',').append(field_type).punct('>');
  out.open(Delimiter::Paren).punct('&').ident("raw").ident("const").ident(binding).close();
  out.punct(';');
}

FieldChecks collect_field_checks(const Analysis& a, const Tree& input) {
  FieldChecks checks;
  // The usages form one flat list over all variants, so they are consumed in step with the nested
  // loops: with variants of 2 and 1 fields, the third usage belongs to the second variant.
  // Visiting fields in another order would give them the wrong flags.
  std::deque<FieldParamUsage> usages(a.field_usages.begin(), a.field_usages.end());
  for (const VariantView& variant : a.structure.variants) {
    TokenBuilder varnable_checks, static_checks;
    for (const Binding& b : variant.bindings) {
      if (usages.empty())
        panic("internal error: the fields of the unchanged structure view must stay the same");
      FieldParamUsage usage = usages.front();
      usages.pop_front();
      TokenStream static_type = type_tokens(replace_lifetime(a.lt_param_name, input, b.type, static_lt()));
      // A field without a type parameter needs no predicate; its check call below still covers it.
      if (usage.uses_type_param) {
        TokenBuilder bound;
        bound.append(static_type).punct(':');
        // With `'varn` as the impl lifetime, a field `Cow<'a, T>` gives `Cow<'static, T>:
        // varn::Varnable<'varn, Output = Cow<'varn, T>>`, while a plain `T` gives `T: 'static`.
        if (usage.uses_lifetime) {
          TokenStream impl_type = type_tokens(replace_lifetime(a.lt_param_name, input, b.type, a.impl_lt));
          bound.ident("varn").op("::").ident("Varnable").punct('<').lifetime(a.impl_lt).punct(',');
          bound.ident("Output").punct('=').append(impl_type).punct('>');
        } else {
          bound.lifetime(static_lt());
        }
        checks.field_bounds.push_back(bound.take());
      }
      if (usage.uses_lifetime)
        append_check(varnable_checks, "__varn_derive_require_varnable", a.impl_lt, static_type, b.name);
      else
        append_check(static_checks, "__varn_derive_require_static", a.impl_lt, static_type, b.name);
    }
    // Every variant gets an arm in both matches, even with an empty body, because each match must
    // stay exhaustive. The pairs hold pointers, so the arms gather in `checks` across variants.
    for (auto [arms, body] : {std::pair{&checks.varnable_arms, &varnable_checks},
                              std::pair{&checks.static_arms, &static_checks}}) {
      append_pattern(a.structure, variant, *arms);
      arms->op("=>").open(Delimiter::Brace).append(body->take()).close();
    }
  }
  return checks;
}

}  // namespace

// The two checks look at different values. The first matches `self`, whose fields have their
// `'static` form; the second matches `output` and so has to follow the transmute, and it covers
// the fields that do not name the lifetime.
TokenStream emit_manual(const Analysis& a, const Tree& input) {
  // The checks sit in never-executed blocks: they only make the compiler
  // prove, field by field, what the transmutes take for granted.
  static const OutputTemplate kImpl(R"(
    unsafe impl<$impl_lt, $type_params> varn::Varnable<$impl_lt> for $type_name<'static, $type_param_names>
    where
        $static_bounds
        $where_predicates
        $field_bounds
    {
        type Output = $type_name<$impl_lt, $type_param_names>;
        #[inline]
        fn transform(&$impl_lt self) -> &$impl_lt Self::Output {
            if false {
                #[allow(dead_code)]
                fn __varn_derive_require_varnable<$impl_lt: $impl_lt, T: varn::Varnable<$impl_lt>,>(_t: *const &$impl_lt T) {}
                match self {
                    $varnable_arms
                }
            }
            let output = unsafe { ::core::mem::transmute::<&$impl_lt Self, &$impl_lt Self::Output>(self) };
            if false {
                #[allow(dead_code)]
                fn __varn_derive_require_static<$impl_lt: $impl_lt, T: 'static,>(_t: *const &$impl_lt T) {}
                match output {
                    $static_arms
                }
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
  )");
  FieldChecks checks = collect_field_checks(a, input);
  // A comma after each predicate keeps the where clause well formed for any number of them, none
  // included.
  TokenStream field_bounds = emit_parts::terminated(checks.field_bounds);
  TokenStream varnable_arms = checks.varnable_arms.take(), static_arms = checks.static_arms.take();
  emit_parts::SharedHoles shared(a, input);
  std::vector<OutputTemplate::Binding> holes = shared.bindings();
  // These entries hold the addresses of the local streams, which must stay alive and unchanged
  // until the render is done. Each name must match its `$` hole in the template.
  holes.push_back({"field_bounds", &field_bounds});
  holes.push_back({"varnable_arms", &varnable_arms});
  holes.push_back({"static_arms", &static_arms});
  TokenBuilder out;
  kImpl.render(out, holes);
  return out.take();
}

}  // namespace varn
