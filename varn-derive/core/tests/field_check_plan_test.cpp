// Which fields the field check tries and in what order, decided from the
// analysis alone (what the check writes for them: derive_test.cpp, and
// rustc in varn-tests).
#include <gtest/gtest.h>

#include <string>

#include "derive/analysis.h"
#include "derive/field_check_plan.h"
#include "derive/item_attributes.h"
#include "support.h"

namespace varn {
namespace {

using testing::parse_input_ok;

// The checked fields in order: a named field's name, a tuple field's
// `variant.position`; a `|` where those naming `Self` begin.
std::string plan_of(const std::string& source) {
  const Tree tree = parse_input_ok(source);
  const DeriveInput input(tree);
  const Analysis a = analyze(input, read_item_attributes(input).value).value;
  const FieldCheckPlan plan = plan_field_check(a, tree);
  std::string out;
  for (FieldCheckPlan::Step step : {FieldCheckPlan::kCheck, FieldCheckPlan::kCheckNamingSelf}) {
    if (step == FieldCheckPlan::kCheckNamingSelf) out += "| ";
    for (size_t i = 0; i < a.structure.fields.size(); ++i) {
      if (plan.step(i) != step) continue;
      const Field& f = a.structure.fields[i];
      out += f.name.text.empty() ? std::to_string(f.variant) + "." + std::to_string(f.index) : f.name.text;
      out += ' ';
    }
  }
  return plan.empty() ? "(none)" : out;
}

TEST(FieldCheckPlan, WhatIsCheckedAndInWhatOrder) {
  struct Case {
    const char* source;
    const char* plan;
  } cases[] = {
      // Only what could be the first error: not what names no lifetime,
      // nor what is covariant by its form, nor a type seen before.
      {"struct S<'a> { a: &'a u8, b: Cell<&'a u8>, c: Cell<&'a u8>, d: u8, e: [(&'a str, *const &'a u8); 2] }", "b | "},
      {"struct S<'a> { a: &'a mut &'a u8, b: *mut &'a u8, c: &'a mut u8, d: fn(&'a u8), e: &'a dyn Tr<'a> }",
       "a b d e | "},
      // `Self` last, whatever its place.
      {"struct L<'a> { next: Option<Box<(Self, &'a u8)>>, cell: Cell<&'a u8> }", "cell | next "},
      // A macro may name the lifetime, in any form.
      {"struct M<'a> { a: m!(&'a u8), b: Vec<[u8; m!()]>, c: Vec<&'a u8>, d: &'a m!() }", "a b c d | "},
      // A `#[cfg]` keeps a repeated type: the configuration may drop the
      // first of them.
      {"struct C<'a> { a: Cell<&'a u8>, #[cfg(x)] b: Cell<&'a u8>, c: Cell<&'a u8> }", "a b | "},
      {"enum E<'a> { A(Cell<&'a u8>), #[cfg(x)] B(Cell<&'a u8>), C { x: Vec<&'a u8>, y: Cell<&'a u8> } }",
       "0.0 1.0 x | "},
      // Labels name the lifetime too, but are covariant by form.
      {"struct A<'a>([&'a u8; { 'a: loop { break 'a 1 } }], Foo<[u8; { 'a: loop { break 'a 1 } }]>);", "0.1 | "},
      // Nothing when the bounds name the implementation's `Self`, or when
      // there is no lifetime at all.
      {"struct S<'a, T: Tr<Self>> { c: Cell<&'a T> }", "(none)"},
      {"struct S<'a, T> where T: Tr<Self> { c: Cell<&'a T> }", "(none)"},
      {"struct S<T> { c: Cell<T> }", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_of(c.source), c.plan) << c.source;
}

}  // namespace
}  // namespace varn
