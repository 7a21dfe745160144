// The structure view: the input's variants and the bindings of their fields,
// as a match over the value needs them.
#pragma once

#include <vector>

#include "derive/derive_input.h"
#include "derive/param_scan.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"
#include "derive/token_builder.h"

namespace varn {

struct Binding {
  // `__binding_N`, N the field's position in its variant; it resolves at
  // the call site and reports at the field.
  Ident name;
  NodeId field;
  NodeId type;
  Ident field_name;  // empty for an unnamed field
  FieldUsage usage;  // filled by the analysis
};

enum class VariantShape { Named, Unnamed, Unit };

struct VariantView {
  Ident enum_variant;  // the variant's name; empty for a struct
  VariantShape shape = VariantShape::Unit;
  std::vector<Binding> bindings;
};

struct Structure {
  Ident type_name;
  std::vector<VariantView> variants;
};

// Fills `out` with the view of a struct (one variant) or an enum (its
// variants in order) and returns null; a union has none and gives the error
// text instead. Every binding binds by value: patterns never hold `ref` or
// `mut`.
const char* build_structure(const DeriveInput& input, Structure& out);

// `Name { field: __binding_0, … }`, `Name::Variant(__binding_0, …)` or the
// bare path of a unit variant.
void append_pattern(const Structure& s, const VariantView& v, TokenBuilder& out);

}  // namespace varn
