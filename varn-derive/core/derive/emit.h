// The three output shapes, each built from the analysis values (which point
// into the input tree for the predicates and field types they copy).
#pragma once

#include "derive/analysis.h"
#include "syntax/syntax_tree.h"
#include "derive/output_template.h"
#include "syntax/token.h"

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
// The number of tokens under a node.
inline size_t token_count(const Tree& tree, NodeId n) { return tree.last_token(n) - tree.first_token(n) + 1; }

// Writes one hole from the analysis and the input tree; `size` is how many
// tokens it writes, about.
struct PartWriter {
  void (*write)(const Analysis&, const Tree&, TokenBuilder&);
  const Analysis* a;
  const Tree* input;
  size_t size;
  // The hole's value: this writer, which must outlive the render.
  HoleValue value() const;
};

// The trait's path: `::varn::Varnable`, or `path::Varnable` for the path
// of `#[varn(crate = path)]`.
void append_varnable_path(const Analysis& a, TokenBuilder& out, Span span = Span::call_site());

// The holes every shape fills: impl_lt, mut_lt, type_name, callback_param
// (`transform_mut`'s type parameter), varnable (the trait's path), type_params, type_param_names,
// static_bounds, where_predicates, and transform_mut: the
// method that hands the callback the receiver cast to `Self::Output`, which
// both one-lifetime shapes share. Each is written straight into the output.
class SharedHoles {
 public:
  SharedHoles(const Analysis& a, const Tree& input);
  SharedHoles(const SharedHoles&) = delete;
  SharedHoles& operator=(const SharedHoles&) = delete;
  // Binds every shared hole; the values point into this object, which must
  // outlive the render.
  void bind(Bindings& bindings) const;

 private:
  PartWriter impl_lt_, mut_lt_, type_name_, callback_param_, varnable_, type_params_, type_param_names_,
      static_bounds_, where_predicates_;
};

// A shape whose template holds the shared holes only, rendered.
TokenStream render_shared(const OutputTemplate& shape, const Analysis& a, const Tree& input);
}  // namespace emit_parts

}  // namespace varn
