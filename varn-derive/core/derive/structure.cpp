/*
 * Flattens a struct or an enum into one list of fields and one of variants, where each variant
 * holds the index of its first field and a count. `build_structure` hands the variants in order to
 * a `StructureBuilder`, which scans each field's type as it adds the field, raises the caller's
 * underscore count and keeps the first attribute error. The append functions turn the result back
 * into tokens for patterns and field accesses.
 */
#include "derive/structure.h"

#include "derive/attributes.h"
#include "derive/item_attributes.h"
#include "derive/panic.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

// Writes `n` in decimal at `at` and returns where it ends.
char* write_decimal(char* at, size_t n) {
  // The largest 64-bit value, 18446744073709551615, has exactly 20 digits; a caller's buffer needs
  // the same room, as nothing here checks it.
  char digits[20];
  size_t count = 0;
  // The test comes last so that 0 still writes one digit. Digits come out lowest first: 42 is
  // stored as `2`, `4` and copied backwards.
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

// The field's name, or the first token of a tuple field's type that is no
// group delimiter.
Span error_location(const Tree& tree, std::optional<TokenIndex> name, NodeId type) {
  if (name) return Span::call_site_at(tree.token(*name).span);
  // For `(A, B)` this passes the parenthesis and stops at `A`; `()` holds delimiters alone and
  // falls through to the plain call site.
  for (TokenIndex t = tree.first_token(type); t <= tree.last_token(type); ++t)
    if (tree.token(t).kind != TokenKind::Open && tree.token(t).kind != TokenKind::Close)
      return Span::call_site_at(tree.token(t).span);
  return Span::call_site();
}

size_t field_count(const Tree& tree, std::optional<NodeId> fields) {
  size_t count = 0;
  if (fields)
    for (const Element* e = tree.begin(*fields); e != tree.end(*fields); ++e) count += e->is_node();
  return count;
}

class StructureBuilder {
 public:
  StructureBuilder(const Tree& tree, FieldScanTarget target, size_t& underscore_count)
      : tree_(tree), target_(target), underscore_count_(underscore_count) {}

  void add_variant(NodeId node, Ident name, std::optional<NodeId> fields, bool has_cfg) {
    // The field list's size is read before this variant adds to it, so it is the index of the
    // variant's first field.
    Variant v{node, std::move(name), FieldsShape::Unit, has_cfg, static_cast<uint32_t>(out.fields.size()), 0};
    if (fields) {
      v.shape = tree_.kind(*fields) == NodeKind::FieldsNamed ? FieldsShape::Named : FieldsShape::Unnamed;
      for (const Element* e = tree_.begin(*fields); e != tree_.end(*fields); ++e)
        if (e->is_node()) add_field(e->as_node(), v.field_count++);
    }
    // Pushed only after its fields: `add_field` takes the number of variants so far as the index
    // of the one being built.
    out.variants.push_back(std::move(v));
  }

  Structure out;

 private:
  void add_field(NodeId node, uint32_t index) {
    const FieldView view(tree_, node);
    const NodeId type = view.type();
    const std::optional<TokenIndex> name = view.name();
    const TypeScan scan = scan_type(target_.lifetime, target_.type_params, tree_, type);
    // Only ever raised, so one count ends up clearing the binder lifetimes of all fields.
    if (underscore_count_ < scan.underscore_count) underscore_count_ = scan.underscore_count;
    Field& f = out.fields.emplace_back();
    f.node = node;
    f.type = type;
    f.variant = static_cast<uint32_t>(out.variants.size());
    f.index = index;
    f.names = scan.names;
    f.covariant_by_form = scan.covariant_by_form;
    // Names, bindings and locations are filled in only here, so a structure built without
    // `with_lifetime` cannot serve `append_pattern`.
    if (target_.with_lifetime) {
      if (name) f.name = Ident::from_token(tree_.token(*name));
      f.binding = numbered_name("__binding_", index, Span::call_site_at(tree_.token(tree_.first_token(node)).span));
      f.at = error_location(tree_, name, type);
      f.has_cfg = has_cfg_attribute(tree_, node);
    }
    // Once a field has failed, later ones are still recorded but their attributes are not read,
    // which keeps the first error.
    if (error.messages.empty()) {
      Outcome<bool> covariant = read_field_covariant(tree_, node);
      f.covariant_attribute = covariant.value;
      error = std::move(covariant.error);
    }
  }

 public:
  Error error;  // the first field's that is malformed

 private:

  const Tree& tree_;
  FieldScanTarget target_;
  size_t& underscore_count_;
};

}  // namespace

Outcome<Structure> build_structure(const DeriveInput& input, FieldScanTarget target, size_t& underscore_count) {
  const Tree& tree = input.tree();
  StructureBuilder builder(tree, target, underscore_count);
  switch (input.data_kind()) {
    case DataKind::Union:
      panic("internal error: a union reached the structure view");
    case DataKind::Struct:
      builder.out.fields.reserve(field_count(tree, input.fields()));
      // A struct is one variant with an empty name, by which `append_pattern` knows to leave out
      // the `::` part.
      builder.add_variant(tree.root, Ident{}, input.fields(), false);
      break;
    case DataKind::Enum: {
      const std::vector<NodeId> variants = input.variants();
      size_t fields = 0;
      for (NodeId variant : variants) fields += field_count(tree, VariantView(tree, variant).fields());
      builder.out.fields.reserve(fields);
      builder.out.variants.reserve(variants.size());
      for (NodeId variant : variants) {
        const VariantView view(tree, variant);
        builder.add_variant(variant, Ident::from_token(tree.token(view.name())), view.fields(),
                            target.with_lifetime && has_cfg_attribute(tree, variant));
      }
      break;
    }
  }
  return Outcome<Structure>{std::move(builder.out), std::move(builder.error)};
}

// A named field `x` of variant `V` in `E` gives `E::V { x: __binding_0, }`, a tuple field
// `E::V(__binding_0,)`. `at_field` changes only the span of a binding, not its name.
void append_pattern(const Ident& type_name, const Structure& s, const Variant& v, bool (*at_field)(const Field&),
                    TokenBuilder& out) {
  out.ident(at_call_site(type_name));
  if (!v.name.text.empty()) out.op("::").ident(at_call_site(v.name));
  if (v.shape == FieldsShape::Unit) return;
  out.open(v.shape == FieldsShape::Named ? Delimiter::Brace : Delimiter::Paren);
  for (const Field* f = s.begin(v); f != s.end(v); ++f) {
    if (!f->name.text.empty()) out.ident(at_call_site(f->name)).punct(':');
    if (at_field(*f))
      out.ident(f->binding.at(f->at));
    else
      out.ident(f->binding);
    out.punct(',');
  }
  out.close();
}

Ident numbered_name(std::string_view prefix, size_t n, Span span) {
  char digits[20];
  const char* const end = write_decimal(digits, n);
  std::string name;
  name.reserve(prefix.size() + static_cast<size_t>(end - digits));
  name.append(prefix.data(), prefix.size()).append(digits, static_cast<size_t>(end - digits));
  return Ident{std::move(name), false, span};
}

// A tuple field has no name, so its index within the variant is the key, as the `0` in `self.0`.
void append_field_key(const Field& f, TokenBuilder& out) {
  if (!f.name.text.empty()) {
    out.ident(f.name);
    return;
  }
  char digits[20];
  out.literal(std::string_view(digits, static_cast<size_t>(write_decimal(digits, f.index) - digits)), f.at);
}

void append_field_place(std::string_view base, Span span, const Field& f, TokenBuilder& out) {
  out.ident(base, span).punct('.', span);
  append_field_key(f, out);
}

}  // namespace varn
