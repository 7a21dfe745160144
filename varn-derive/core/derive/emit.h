// The three output shapes, each built from the analysis values (which point
// into the input tree for the predicates and field types they copy).
#pragma once

#include "derive/analysis.h"
#include "derive/bounds.h"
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
TokenStream emit_marker(const Analysis& a, const Tree& input);

// Pieces the shapes share.
namespace emit_parts {
// The trait's path: `::varn::Varnable`, or `path::Varnable` for the path
// of `#[varn(crate = path)]`.
void append_varnable_path(const Analysis& a, TokenBuilder& out, Span span = Span::call_site());

// The writer of the holes every shape fills (VARN_SHARED_HOLES), each
// written straight into the output from the analysis and the input tree. A
// shape with holes of its own derives from it and hands it the others.
class SharedHoleWriter : public HoleWriter {
 public:
  SharedHoleWriter(const Analysis& a, const Tree& input) : a_(a), input_(input) {}
  void write(Hole hole, TokenBuilder& out) const override;
  size_t size(Hole hole) const override;

 protected:
  const Analysis& a_;
  const Tree& input_;
};

// Every type and const parameter without its default, comma-separated.
void append_params(const Analysis& a, const Tree& input, ParamForm form, TokenBuilder& out);

// A shape whose template holds the shared holes only, rendered.
TokenStream render_shared(const OutputTemplate& shape, const Analysis& a, const Tree& input);
}  // namespace emit_parts

}  // namespace varn
