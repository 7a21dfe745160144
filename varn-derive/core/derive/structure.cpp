/*
 * Turns a parsed struct or enum into one view per variant, with a generated binding name for each
 * field, and writes such a view out again as a match pattern. The fields node found for a variant
 * decides its shape, and its fields are numbered in the order the tree lists them. The pattern is
 * written from the same bindings, so its names agree with those an arm's body uses.
 */
#include "derive/structure.h"

#include <cstring>

#include "syntax/nodes.h"

namespace varn {

namespace {

// Writes `n` in decimal at `at` and returns where it ends.
char* write_decimal(char* at, size_t n) {
  // Twenty digits hold the largest 64-bit value. They are produced lowest first and copied out
  // reversed: 12 is stored as 2, 1. The loop tests at its end, so 0 still yields one digit.
  char digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

VariantView view_of(const Tree& tree, std::optional<NodeId> fields) {
  VariantView v;
  if (!fields) return v;
  v.shape = tree.kind(*fields) == NodeKind::FieldsNamed ? VariantShape::Named : VariantShape::Unnamed;
  std::vector<NodeId> list = tree.children_of_kind(*fields, NodeKind::Field);
  v.bindings.reserve(list.size());
  char name[32] = "__binding_";
  const size_t prefix = std::strlen(name);
  for (NodeId field : list) {
    Span at = Span::call_site_at(tree.token(tree.first_token(field)).span);
    // The number is the count of bindings so far, so each variant starts again at `__binding_0`.
    // The digits overwrite those of the field before, and no terminator follows them: the string
    // must be made from the range up to `end`.
    char* end = write_decimal(name + prefix, v.bindings.size());
    v.bindings.push_back(Binding{Ident{std::string(name, end), false, at}, field, field_type(tree, field),
                                 field_name(tree, field), FieldUsage{}});
  }
  return v;
}

std::optional<NodeId> variant_fields(const Tree& tree, NodeId variant) {
  if (auto named = tree.child_of_kind(variant, NodeKind::FieldsNamed)) return named;
  return tree.child_of_kind(variant, NodeKind::FieldsUnnamed);
}

}  // namespace

// Variants are appended, so `s` must arrive without any.
const char* build_structure(const DeriveInput& input, Structure& s) {
  const Tree& tree = input.tree();
  s.type_name = input.name();
  switch (input.data_kind()) {
    case DataKind::Union:
      return "unexpected unsupported untagged union";
    case DataKind::Struct:
      s.variants.push_back(view_of(tree, input.fields()));
      break;
    case DataKind::Enum:
      for (NodeId variant : input.variants()) {
        VariantView v = view_of(tree, variant_fields(tree, variant));
        v.enum_variant = Ident::from_token(tree.token(EnumVariantView(tree, variant).name()));
        s.variants.push_back(std::move(v));
      }
      break;
  }
  return nullptr;
}

void append_pattern(const Structure& s, const VariantView& v, TokenBuilder& out) {
  out.ident(s.type_name);
  if (!v.enum_variant.text.empty()) out.op("::").ident(v.enum_variant);
  // Only a unit variant goes without delimiters; a variant with an empty field list still gets its
  // pair.
  if (v.shape == VariantShape::Unit) return;
  out.open(v.shape == VariantShape::Named ? Delimiter::Brace : Delimiter::Paren);
  for (const Binding& b : v.bindings) {
    if (!b.field_name.text.empty()) out.ident(b.field_name).punct(':');
    out.ident(b.name).punct(',');
  }
  out.close();
}

}  // namespace varn
