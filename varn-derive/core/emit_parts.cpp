/*
 * Turns analysis results into the token fragments that output templates splice in. The free
 * functions build comma-separated or comma-terminated lists and single tokens. The SharedHoles
 * constructor runs them once to fill its members, and bindings() then pairs each fragment with its
 * hole name for rendering. Those pairs point into the SharedHoles object, so it must stay alive
 * and in place while they are in use.
 */
#include "emit.h"
#include "token_builder.h"

namespace varn::emit_parts {

TokenStream separated(const std::vector<TokenStream>& items) {
  TokenBuilder out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out.punct(',');
    out.append(items[i]);
  }
  return out.take();
}

// The last item gets a comma too: two items give `a, b,` and an empty list gives nothing, so
// whatever follows needs no comma of its own.
TokenStream terminated(const std::vector<TokenStream>& items) {
  TokenBuilder out;
  for (const TokenStream& item : items) out.append(item).punct(',');
  return out.take();
}

TokenStream names(const std::vector<Ident>& idents) {
  TokenBuilder out;
  for (size_t i = 0; i < idents.size(); ++i) {
    if (i > 0) out.punct(',');
    out.ident(idents[i]);
  }
  return out.take();
}

TokenStream lifetime(const Lifetime& lt) {
  TokenBuilder out;
  out.lifetime(lt);
  return out.take();
}

TokenStream ident(const Ident& id) {
  TokenBuilder out;
  out.ident(id);
  return out.take();
}

SharedHoles::SharedHoles(const Analysis& a, const Tree& input)
    : impl_lt_(lifetime(a.impl_lt)),
      mut_lt_(lifetime(a.mut_lt)),
      type_name_(ident(a.type_name)),
      type_params_(separated(a.type_params)),
      type_param_names_(names(a.type_param_names)),
      static_bounds_(terminated(a.static_bounds)) {
  TokenBuilder predicates;
  for (NodeId predicate : a.where_predicates) predicates.append(input, predicate).punct(',');
  where_predicates_ = predicates.take();
  static const OutputTemplate kTransformMutByCast(R"(
    #[inline]
    fn transform_mut<F>(&$impl_lt mut self, f: F)
    where
        F: 'static + for<$mut_lt> FnOnce(&$mut_lt mut Self::Output)
    {
        let y = unsafe { &mut *(self as *mut Self as *mut Self::Output) };
        f(y)
    }
  )");
  // This method has lifetime holes of its own, so it is rendered here, after the initializers have
  // set both lifetimes, and bindings() offers it as one finished fragment.
  TokenBuilder method;
  kTransformMutByCast.render(method, {{"impl_lt", &impl_lt_}, {"mut_lt", &mut_lt_}});
  transform_mut_ = method.take();
}

std::vector<OutputTemplate::Binding> SharedHoles::bindings() const {
  return {{"impl_lt", &impl_lt_},
          {"mut_lt", &mut_lt_},
          {"type_name", &type_name_},
          {"type_params", &type_params_},
          {"type_param_names", &type_param_names_},
          {"static_bounds", &static_bounds_},
          {"where_predicates", &where_predicates_},
          {"transform_mut", &transform_mut_}};
}

}  // namespace varn::emit_parts
