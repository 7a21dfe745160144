#include "derive/derive.h"

#include "derive/analysis.h"
#include "derive/compile_errors.h"
#include "derive/derive_input.h"
#include "derive/emit.h"
#include "derive/item_attributes.h"
#include "syntax/parser.h"

namespace varn {

namespace {

// The implementation of a struct or enum, or the compile errors it gets.
TokenStream generate(const DeriveInput& input) {
  const Tree& tree = input.tree();
  Outcome<ItemAttributes> attributes = read_item_attributes(input);
  if (!attributes.ok()) return render_compile_errors(attributes.error);
  const Outcome<Analysis> analysis = analyze(input, std::move(attributes.value));
  if (!analysis.ok()) return render_compile_errors(analysis.error);
  const Analysis& a = analysis.value;
  std::vector<NodeId> lifetimes = input.lifetime_params();
  if (lifetimes.empty()) return emit_lifetime_free(a, tree);
  if (lifetimes.size() > 1) {
    // From `<` to `>`: the diagnostic covers the whole parameter list.
    NodeId generics = *input.generics();
    Span open = tree.token(tree.first_token(generics)).span;
    Span close = tree.token(tree.last_token(generics)).span;
    return render_compile_errors(
        Error::between(open, close, "derive(Varnable) cannot have multiple lifetime parameters"));
  }
  if (a.marker) return emit_marker(a, tree);
  return emit_automatic(a, tree);
}

}  // namespace

Derived varnable_derive(TokenStream tokens) {
  const Parsed parsed = parse_derive_input(std::move(tokens));
  if (!parsed.ok()) return Derived{render_compile_errors(parsed.error), std::nullopt};
  const DeriveInput input(parsed.tree);
  // A union has no structure view to derive from.
  if (input.data_kind() == DataKind::Union)
    return Derived{{}, Panic{"failed to create the structure view of the type: unexpected unsupported untagged union"}};
  return Derived{generate(input), std::nullopt};
}

}  // namespace varn
