// The field check of the automatic shape: an item beside the implementation
// that makes the compiler try each field that uses the lifetime on its own.
//
// The implementation proves covariance for the whole type, so a type that is
// not covariant gets one error at the derive that names no field. The check
// takes the value at `'static` and the value at `'varn`, and for each field
// asks the compiler for one type that holds a pointer to either: the field
// at `'static` taken as the field at `'varn`. The first field that cannot
// be is the one the compiler reports, with the variance note that names the
// invariant type, and with the caret on the field (its name, or the first
// token of a tuple field's type), because the tokens made for it are
// located there. The compiler reports one such error per function body, so
// the check's body, ahead of the implementation's, is seen first.
//
//   const _: () = {
//       fn __varn_derive_check_fields<'varn, T: Clone>(
//           __varn_value: &'varn S<'static, T>,
//           __varn_shorter: &'varn S<'varn, T>,
//       ) where T: 'static, {
//           let _ = [&raw const __varn_shorter.cell, &raw const __varn_value.cell];  // a struct
//           match (__varn_value, __varn_shorter) {                                  // an enum
//               (S::Word { 0: __binding_0, .. }, S::Word { 0: __varn_shorter_0, .. }) => {
//                   let _ = [__varn_shorter_0, __binding_0];
//               }
//               _ => {}
//           }
//       }
//   };
//
// No type the user wrote is copied into the check, so nothing in it is read
// by another edition than the user's, and no lint of the user's types fires
// on it; the names it writes (fields, the type, its variants) are written
// at the call site, so that the user's deprecated items do not warn, and
// the type's lint attributes stand on it, for the bounds it repeats. A
// struct's fields are reached by raw pointer, so a packed struct's field is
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
