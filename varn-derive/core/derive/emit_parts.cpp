#include "derive/attributes.h"
#include "derive/bounds.h"
#include "derive/emit.h"
#include "derive/lifetimes.h"
#include "derive/token_builder.h"
#include "syntax/nodes.h"

namespace varn::emit_parts {

namespace {

void write_type_param_names(const Analysis& a, TokenBuilder& out) {
  for (size_t i = 0; i < a.params.size(); ++i) {
    if (i > 0) out.punct(',');
    out.ident(a.params[i].name);
  }
}

// `T: 'static,` for every type parameter.
void write_static_bounds(const Analysis& a, TokenBuilder& out) {
  // Const parameters are skipped because an outlives bound applies to types only.
  for (const GenericParam& param : a.params)
    if (param.kind == GenericParam::Kind::Type) out.ident(param.name).punct(':').lifetime(static_lt()).punct(',');
}

void write_where_predicates(const Analysis& a, const Tree& input, TokenBuilder& out) {
  for (const WherePredicate& predicate : a.where_predicates) {
    append_where_predicate(a, input, predicate, out);
    // The comma after every predicate, the last included, lets a shape put its own bounds right
    // after `$where_clause`.
    out.punct(',');
  }
}

// The impl header every shape starts with, up to the type's arguments.
const OutputTemplate& impl_for() {
  static constexpr std::string_view kText = R"(
    $impl_attributes
    unsafe impl<$impl_lt, $type_params> $varnable<$impl_lt> for $type_name
  )";
  static const OutputTemplate kImplFor(kText);
  return kImplFor;
}

// `where` and the bounds every shape has; a shape adds its own after them.
const OutputTemplate& where_clause() {
  static constexpr std::string_view kText = R"(
    where
        $static_bounds
        $where_predicates
  )";
  static const OutputTemplate kWhereClause(kText);
  return kWhereClause;
}

// The method that hands the callback the receiver cast to `Self::Output`,
// which both one-lifetime shapes share.
const OutputTemplate& transform_mut_by_cast() {
  static constexpr std::string_view kText = R"(
    #[inline]
    fn transform_mut<$callback_param>(&$impl_lt mut self, f: $callback_param)
    where
        $callback_param: 'static + for<$mut_lt> ::core::ops::FnOnce(&$mut_lt mut Self::Output)
    {
        let y = unsafe { &mut *(self as *mut Self as *mut Self::Output) };
        f(y)
    }
  )";
  static const OutputTemplate kTransformMutByCast(kText);
  return kTransformMutByCast;
}

// The `for<'a>` (five tokens) that rewriting may add to each bound that
// names the lifetime, and to a predicate that does (bounds.h).
size_t rewrite_room(const GenericParam& param) { return 5 * param.bounds_naming_lifetime.size(); }
size_t rewrite_room(const WherePredicate& predicate) {
  return predicate.names_lifetime ? 5 * (predicate.bounds_naming_lifetime.size() + 1) : 0;
}

// The tokens of the parameters or predicates, a comma after each, and
// what their rewriting may add.
template <typename Part>
size_t total_token_count(const Tree& tree, const std::vector<Part>& parts) {
  size_t n = 0;
  for (const Part& part : parts) n += NodeView(tree, part.node).tokens().size() + 1 + rewrite_room(part);
  return n;
}

size_t type_param_count(const std::vector<GenericParam>& params) {
  size_t n = 0;
  // The comparison adds one for a type parameter and zero for any other kind.
  for (const GenericParam& param : params) n += param.kind == GenericParam::Kind::Type;
  return n;
}

}  // namespace

void append_params(const Analysis& a, const Tree& input, ParamForm form, TokenBuilder& out) {
  for (size_t i = 0; i < a.params.size(); ++i) {
    if (i > 0) out.punct(',');
    append_param_without_default(a, input, a.params[i], form, out);
  }
}

// `span` locates only the tokens made here; those of a path given by `crate = ...` are copied as
// they are.
void append_varnable_path(const Analysis& a, TokenBuilder& out, Span span) {
  // Absolute, so that no name of the user's where the derive expands can
  // stand for the crate.
  if (a.crate_path.empty())
    out.op("::", span).ident("varn", span);
  else
    out.push_all(a.crate_path.tokens.data(), a.crate_path.tokens.data() + a.crate_path.size());
  out.op("::", span).ident("Varnable", span);
}

void SharedHoleWriter::write(Hole hole, TokenBuilder& out) const {
  switch (hole) {
    case Hole::ImplLt: out.lifetime(a_.impl_lt); return;
    case Hole::MutLt: out.lifetime(a_.mut_lt); return;
    case Hole::TypeName: out.ident(a_.type_name); return;
    case Hole::CallbackParam: out.ident(a_.callback_param); return;
    case Hole::Varnable: append_varnable_path(a_, out); return;
    case Hole::TypeParams: append_params(a_, input_, ParamForm::AsWritten, out); return;
    case Hole::TypeParamNames: write_type_param_names(a_, out); return;
    case Hole::StaticBounds: write_static_bounds(a_, out); return;
    case Hole::WherePredicates: write_where_predicates(a_, input_, out); return;
    case Hole::ImplAttributes: append_lint_attributes(input_, input_.root, out); return;
    case Hole::ImplFor: impl_for().write(out, *this); return;
    case Hole::WhereClause: where_clause().write(out, *this); return;
    case Hole::TransformMut: transform_mut_by_cast().write(out, *this); return;
    VARN_MARKER_HOLES(VARN_HOLE_CASE)
    VARN_FIELD_CHECK_HOLES(VARN_HOLE_CASE)
      not_filled();
  }
}

size_t SharedHoleWriter::size(Hole hole) const {
  switch (hole) {
    case Hole::ImplLt:
    case Hole::MutLt: return 2;
    case Hole::TypeName:
    case Hole::CallbackParam: return 1;
    case Hole::Varnable: return a_.crate_path.empty() ? 6 : a_.crate_path.size() + 3;
    case Hole::TypeParams: return total_token_count(input_, a_.params);
    case Hole::TypeParamNames: return 2 * a_.params.size();
    case Hole::StaticBounds: return 5 * type_param_count(a_.params);
    case Hole::WherePredicates: return total_token_count(input_, a_.where_predicates);
    case Hole::ImplAttributes: return lint_attribute_tokens(input_, input_.root);
    case Hole::ImplFor: return impl_for().size(*this);
    case Hole::WhereClause: return where_clause().size(*this);
    case Hole::TransformMut: return transform_mut_by_cast().size(*this);
    VARN_MARKER_HOLES(VARN_HOLE_CASE)
    VARN_FIELD_CHECK_HOLES(VARN_HOLE_CASE)
      return 0;
  }
  return 0;
}

// For shapes whose template has shared holes only; a hole of another shape would panic in `write`.
TokenStream render_shared(const OutputTemplate& shape, const Analysis& a, const Tree& input) {
  TokenBuilder out;
  shape.render(out, SharedHoleWriter(a, input));
  return out.take();
}

}  // namespace varn::emit_parts
