#include "derive/bounds.h"
#include "derive/emit.h"
#include "derive/lifetimes.h"
#include "derive/token_builder.h"

namespace varn::emit_parts {

namespace {

void write_impl_lt(const Analysis& a, const Tree&, TokenBuilder& out) { out.lifetime(a.impl_lt); }

void write_mut_lt(const Analysis& a, const Tree&, TokenBuilder& out) { out.lifetime(a.mut_lt); }

void write_type_name(const Analysis& a, const Tree&, TokenBuilder& out) { out.ident(a.type_name); }

void write_callback_param(const Analysis& a, const Tree&, TokenBuilder& out) { out.ident(a.callback_param); }

void write_varnable(const Analysis& a, const Tree&, TokenBuilder& out) { append_varnable_path(a, out); }

// Every type and const parameter without its default, comma-separated.
void write_type_params(const Analysis& a, const Tree& input, TokenBuilder& out) {
  for (size_t i = 0; i < a.type_params.size(); ++i) {
    if (i > 0) out.punct(',');
    append_param_without_default(a, input, a.type_params[i], out);
  }
}

void write_type_param_names(const Analysis& a, const Tree&, TokenBuilder& out) {
  for (size_t i = 0; i < a.type_param_names.size(); ++i) {
    if (i > 0) out.punct(',');
    out.ident(a.type_param_names[i]);
  }
}

// `T: 'static,` for every type parameter.
void write_static_bounds(const Analysis& a, const Tree&, TokenBuilder& out) {
  for (const Ident& name : a.static_bound_params) out.ident(name).punct(':').lifetime(static_lt()).punct(',');
}

void write_where_predicates(const Analysis& a, const Tree& input, TokenBuilder& out) {
  for (NodeId predicate : a.where_predicates) {
    append_where_predicate(a, input, predicate, out);
    out.punct(',');
  }
}

const OutputTemplate& transform_mut_by_cast() {
  static const OutputTemplate kTransformMutByCast(R"(
    #[inline]
    fn transform_mut<$callback_param>(&$impl_lt mut self, f: $callback_param)
    where
        $callback_param: 'static + for<$mut_lt> ::core::ops::FnOnce(&$mut_lt mut Self::Output)
    {
        let y = unsafe { &mut *(self as *mut Self as *mut Self::Output) };
        f(y)
    }
  )");
  return kTransformMutByCast;
}

size_t total_token_count(const Tree& tree, const std::vector<NodeId>& nodes) {
  size_t n = 0;
  for (NodeId node : nodes) n += token_count(tree, node) + 1;
  return n;
}

}  // namespace

void append_varnable_path(const Analysis& a, TokenBuilder& out, Span span) {
  // Absolute, so that no name of the user's where the derive expands can
  // stand for the crate.
  if (a.crate_path.empty())
    out.op("::", span).ident("varn", span);
  else
    out.push_all(a.crate_path.tokens.data(), a.crate_path.tokens.data() + a.crate_path.size());
  out.op("::", span).ident("Varnable", span);
}

SharedHoles::SharedHoles(const Analysis& a, const Tree& input)
    : impl_lt_{write_impl_lt, &a, &input, 2},
      mut_lt_{write_mut_lt, &a, &input, 2},
      type_name_{write_type_name, &a, &input, 1},
      callback_param_{write_callback_param, &a, &input, 1},
      varnable_{write_varnable, &a, &input, a.crate_path.empty() ? 6 : a.crate_path.size() + 3},
      type_params_{write_type_params, &a, &input, total_token_count(input, a.type_params)},
      type_param_names_{write_type_param_names, &a, &input, 2 * a.type_param_names.size()},
      static_bounds_{write_static_bounds, &a, &input, 5 * a.static_bound_params.size()},
      where_predicates_{write_where_predicates, &a, &input, total_token_count(input, a.where_predicates)} {}

HoleValue PartWriter::value() const {
  HoleValue v;
  v.write = [](const void* state, TokenBuilder& out) {
    const auto* part = static_cast<const PartWriter*>(state);
    part->write(*part->a, *part->input, out);
  };
  v.state = this;
  v.size = size;
  return v;
}

void SharedHoles::bind(Bindings& b) const {
  b.bind("impl_lt", impl_lt_.value());
  b.bind("mut_lt", mut_lt_.value());
  b.bind("type_name", type_name_.value());
  b.bind("callback_param", callback_param_.value());
  b.bind("varnable", varnable_.value());
  b.bind("type_params", type_params_.value());
  b.bind("type_param_names", type_param_names_.value());
  b.bind("static_bounds", static_bounds_.value());
  b.bind("where_predicates", where_predicates_.value());
  HoleValue transform_mut;
  transform_mut.nested = &transform_mut_by_cast();
  b.bind("transform_mut", transform_mut);
}

TokenStream render_shared(const OutputTemplate& shape, const Analysis& a, const Tree& input) {
  const SharedHoles shared(a, input);
  Bindings holes;
  shared.bind(holes);
  TokenBuilder out;
  shape.render(out, holes);
  return out.take();
}

}  // namespace varn::emit_parts
