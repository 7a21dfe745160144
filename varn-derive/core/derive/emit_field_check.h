// The field check of the automatic shape: an item beside the implementation
// that makes the compiler try each field that uses the lifetime on its own.
//
// The implementation proves covariance for the whole type, so a type that is
// not covariant gets one error at the derive that names no field. The check
// converts a `&'varn Type<'static, …>` field by field: each field at
// `'static` is taken as the same field at `'varn`, and the first field that
// cannot be is the one the compiler reports, with the variance note that
// names the invariant type, and with the caret on the field (its name, or
// the first token of a tuple field's type) because the tokens made for it
// are located there. The compiler reports one such error per function body,
// so the check's body, ahead of the implementation's, is seen first.
//
//   const _: () = {
//       fn __varn_derive_check_fields<'varn, T: Clone>(__varn_value: &'varn S<'static, T>)
//       where T: 'static, {
//           let _: *const Cell<&'varn T> = &raw const __varn_value.cell;  // a struct
//           match __varn_value {                                          // an enum
//               S::Word { 0: __binding_0, .. } => { let _: *const Cow<'varn, str> = __binding_0; }
//               _ => {}
//           }
//       }
//   };
//
// A struct's fields are reached by raw pointer, so a packed struct's field is
// never referenced. Which fields are checked, and in what order, is the
// plan's (field_check_plan.h); a type with no field to check gets no item.
#pragma once

#include "derive/analysis.h"
#include "derive/field_check_plan.h"
#include "derive/token_builder.h"
#include "syntax/syntax_tree.h"

namespace varn {

// Appends the check item of the plan, or nothing when it checks no field.
void append_field_check(const Analysis& a, const Tree& input, const FieldCheckPlan& plan, TokenBuilder& out);

}  // namespace varn
