// The three output shapes, each built from the analysis values (which point
// into the input tree for the predicates and field types they copy).
#pragma once

#include "analysis.h"
#include "output_template.h"
#include "token.h"

namespace varn {

// No lifetime parameter: `Output = Self`, every conversion hands its
// argument back.
TokenStream emit_lifetime_free(const Analysis& a, const Tree& input);

// One lifetime parameter: conversions the compiler accepts only when the
// type is covariant in it.
TokenStream emit_automatic(const Analysis& a, const Tree& input);

// One lifetime parameter and the marker attribute: conversions by
// reinterpretation, with every field checked instead.
TokenStream emit_manual(const Analysis& a, const Tree& input);

// Pieces the shapes share.
namespace emit_parts {
// The elements with one comma between each two.
TokenStream separated(const std::vector<TokenStream>& items);
// Every element followed by a comma.
TokenStream terminated(const std::vector<TokenStream>& items);
TokenStream names(const std::vector<Ident>& idents);
TokenStream lifetime(const Lifetime& lt);
TokenStream ident(const Ident& id);

// The holes every shape fills: impl_lt, mut_lt, type_name, type_params,
// type_param_names, static_bounds, where_predicates, and transform_mut: the
// method that hands the callback the receiver cast to `Self::Output`, which
// both one-lifetime shapes share.
class SharedHoles {
 public:
  SharedHoles(const Analysis& a, const Tree& input);
  std::vector<OutputTemplate::Binding> bindings() const;

 private:
  TokenStream impl_lt_, mut_lt_, type_name_, type_params_, type_param_names_, static_bounds_,
      where_predicates_, transform_mut_;
};
}  // namespace emit_parts

}  // namespace varn
