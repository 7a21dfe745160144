/*
 * Renders the implementation for a type whose `Output` is the type itself, so each generated
 * method passes its argument or receiver straight through with no transmute or cast. `Self: Sized`
 * joins the shared bounds because `transform_owned` and `make` take and return values.
 */
#include "derive/emit.h"
#include "derive/output_template.h"

namespace varn {

TokenStream emit_lifetime_free(const Analysis& a, const Tree& input) {
  static constexpr std::string_view kText = R"(
    $impl_for<$type_param_names>
    $where_clause
        Self: ::core::marker::Sized
    {
        type Output = Self;
        #[inline]
        fn transform(&self) -> &Self::Output {
            self
        }
        #[inline]
        fn transform_owned(self) -> Self::Output {
            self
        }
        #[inline]
        unsafe fn make(this: Self::Output) -> Self {
            this
        }
        #[inline]
        fn transform_mut<$callback_param>(&$impl_lt mut self, f: $callback_param)
        where
            $callback_param: 'static + for<$mut_lt> ::core::ops::FnOnce(&$mut_lt mut Self::Output)
        {
            f(self)
        }
    }
  )";
  static const OutputTemplate kImpl(kText);
  return emit_parts::render_shared(kImpl, a, input);
}

}  // namespace varn
