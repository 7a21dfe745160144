// The structure view: the input's variants and their fields, each field
// with what the derive knows of it, and the writers of what reaches a field
// (a pattern that binds it, its key, its place through a reference).
#pragma once

#include <cstdint>
#include <vector>

#include "derive/derive_input.h"
#include "derive/ident_set.h"
#include "derive/outcome.h"
#include "derive/token_builder.h"
#include "derive/type_scan.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

// One field of the input, made once by the analysis for every shape.
struct Field {
  NodeId node;  // the Field node
  NodeId type;
  uint32_t variant = 0;  // its variant, in Structure::variants
  uint32_t index = 0;    // its position in its variant, from 0
  TypeNames names;                // what its type names
  bool covariant_by_form = true;  // TypeScan::covariant_by_form
  // `#[varn(covariant)]` stands on it: the marker has the compiler prove
  // it covariant, as it does for one covariant by its form.
  bool covariant_attribute = false;
  // What only the shapes with a lifetime read, and the analysis finds only
  // for an input with one: its name as written (empty for a tuple field);
  // its binding `__binding_N`, N its position, which resolves at the call
  // site and reports at the field's first token; where an error about the
  // field points (its name, or the first token of a tuple field's type,
  // past the invisible group of a macro fragment; at the call site,
  // located there); and whether `#[cfg]` attributes stand on it.
  Ident name;
  Ident binding;
  Span at;
  bool has_cfg = false;
};

enum class FieldsShape : uint8_t { Named, Unnamed, Unit };

// A struct, as its one variant, or one variant of an enum.
struct Variant {
  NodeId node;  // the Variant node; the item itself for a struct
  Ident name;   // as written; empty for a struct
  FieldsShape shape;
  bool has_cfg;  // `#[cfg]` attributes stand on it (sought with a lifetime only)
  uint32_t first_field;
  uint32_t field_count;
};

struct Structure {
  std::vector<Variant> variants;
  // Variants in order, and within each its fields in order.
  std::vector<Field> fields;

  bool is_struct() const { return variants.size() == 1 && variants.front().name.text.empty(); }
  const Field* begin(const Variant& v) const { return fields.data() + v.first_field; }
  const Field* end(const Variant& v) const { return begin(v) + v.field_count; }
};

// What the structure view is scanned for: the lifetime parameter (raw
// prefix removed; the placeholder when there is none) and the type
// parameters.
struct FieldScanTarget {
  const Ident& lifetime;
  const IdentSet& type_params;
  bool with_lifetime;  // the input has a lifetime parameter
};

// The view of a struct (one variant) or an enum (its variants in order),
// every field's type scanned; `underscore_count` is raised to keep clear of
// the binder lifetimes they hold. A field's malformed `#[varn(...)]` is an
// error at its tokens. A union has none (an internal error here: the entry
// refuses unions first).
Outcome<Structure> build_structure(const DeriveInput& input, FieldScanTarget target, size_t& underscore_count);

// `Name { field: __binding_0, … }`, `Name::Variant(__binding_0, …)` or the
// bare path of a unit variant: every field bound by value. The names are
// the user's, written at the call site (at_call_site), so that a
// deprecated variant or field does not warn for the derive's pattern.
// A field for which `at_field` holds binds a name reported at `Field::at`
// rather than at its first token, where the compiler reports an error
// about the value the binding holds.
void append_pattern(const Ident& type_name, const Structure& s, const Variant& v, bool (*at_field)(const Field&),
                    TokenBuilder& out);

// `prefix` and `n` in decimal, at `span`: `__binding_0`.
Ident numbered_name(std::string_view prefix, size_t n, Span span);

// A field's key in a pattern (`{ key: binding }`) or a place (`base.key`):
// a named field's name as written, with its own span, whose edition decides
// whether it is a keyword; a tuple field's position, reported at the field.
void append_field_key(const Field& f, TokenBuilder& out);

// `base.key`, the field reached from `base`, which with the `.` is at
// `span`.
void append_field_place(std::string_view base, Span span, const Field& f, TokenBuilder& out);

}  // namespace varn
