/*
 * Builds the output for a type whose covariance the compiler itself is left to prove. The field
 * check and the implementation go into one TokenBuilder, in that order, and its tokens are the
 * result.
 */
#include "derive/emit.h"
#include "derive/emit_field_check.h"
#include "derive/output_template.h"

namespace varn {

TokenStream emit_automatic(const Analysis& a, const Tree& input) {
  // `transform` and `transform_owned` hand `Self` back where `Self::Output`
  // is expected: the compiler accepts that only for a covariant type.
  static constexpr std::string_view kText = R"(
    $impl_for<'static, $type_param_names>
    $where_clause
    {
        type Output = $type_name<$impl_lt, $type_param_names>;
        #[inline]
        fn transform(&$impl_lt self) -> &$impl_lt Self::Output {
            if false {
                let _: *const &$impl_lt Self::Output = &raw const self;
            }
            self
        }
        #[inline]
        fn transform_owned(self) -> Self::Output {
            self
        }
        #[inline]
        unsafe fn make(from: Self::Output) -> Self {
            ::core::mem::transmute::<Self::Output, Self>(from)
        }
        $transform_mut
    }
  )";
  // Built from the text on the first call and reused by later ones.
  static const OutputTemplate kImpl(kText);
  TokenBuilder out;
  // Appends nothing when the plan is empty.
  append_field_check(a, input, plan_field_check(a, input), out);
  // The text has no holes beyond the shared ones, so the base writer fills it.
  kImpl.render(out, emit_parts::SharedHoleWriter(a, input));
  return out.take();
}

}  // namespace varn
