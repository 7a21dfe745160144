// The holes of the output templates, in lists by who fills them:
// X(Kind, "name as written after `$`"). A writer's switch over the holes
// names each list, so that the compiler finds a hole no writer decides on.
#pragma once

// Filled by every shape (emit.h's SharedHoleWriter). The first of them are
// the analysis values and the user's lint attributes that stand on the
// implementation; the last three, shared templates: the impl header up to
// the type's arguments, `where` and the bounds every shape has, the
// `transform_mut` by cast.
#define VARN_SHARED_HOLES(X)                   \
  X(ImplLt, "impl_lt")                         \
  X(MutLt, "mut_lt")                           \
  X(TypeName, "type_name")                     \
  X(CallbackParam, "callback_param")           \
  X(Varnable, "varnable")                      \
  X(TypeParams, "type_params")                 \
  X(TypeParamNames, "type_param_names")        \
  X(StaticBounds, "static_bounds")             \
  X(WherePredicates, "where_predicates")       \
  X(ImplAttributes, "impl_attributes")         \
  X(ImplFor, "impl_for")                       \
  X(WhereClause, "where_clause")               \
  X(TransformMut, "transform_mut")

// The marker shape's field checks (emit_marker.cpp).
#define VARN_MARKER_HOLES(X)                   \
  X(FieldBounds, "field_bounds")               \
  X(VarnableArms, "varnable_arms")             \
  X(StaticArms, "static_arms")                 \
  X(Checked, "checked")

// The automatic shape's field check item (emit_field_check.cpp).
#define VARN_FIELD_CHECK_HOLES(X)              \
  X(CheckAttributes, "check_attributes")       \
  X(CheckTypeName, "check_type_name")          \
  X(FieldChecks, "field_checks")

#define VARN_HOLES(X) VARN_SHARED_HOLES(X) VARN_MARKER_HOLES(X) VARN_FIELD_CHECK_HOLES(X)

// `case Hole::Kind:` for every hole of a list.
#define VARN_HOLE_CASE(kind, name) case Hole::kind:
