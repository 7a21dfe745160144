// The parameter-usage and bound-lifetime scans.
#include <gtest/gtest.h>

#include "derive/derive_input.h"
#include "support.h"
#include "derive/param_scan.h"

namespace varn {
namespace {

using testing::parse_input_ok;
using testing::parse_type_ok;

// Runs each type through one `field_usage` call and checks its two flags and the count it leaves
// behind. The flags follow spelling, not scope: a loop label `'a` and an `'a` bound by its own
// `for<'a>` both set `uses_lifetime`, while tokens inside a macro call set neither flag.
TEST(CheckTypeForParameters, FlagsAndCounts) {
  struct Case {
    const char* type;
    bool uses_lifetime;
    // Set only where `T` stands as a whole path: `<T>::X` and `r#T` count, but `T::X`, `::T` and
    // `T<u8>` do not.
    bool uses_type_param;
    // One more than the underscores before `varn` in a `for<...>` binder, or 0 if no binder has
    // such a name: `'varn` gives 1, `'__varn` gives 3. Several binders give the largest value, in
    // either order, and `'a_varn` and `'varnish` do not match.
    size_t count;
  } cases[] = {
      {"&'a T", true, true, 0},
      {"u8", false, false, 0},
      {"Vec<T>", false, true, 0},
      {"Option<Box<T>>", false, true, 0},
      {"[T; 4]", false, true, 0},
      {"(u8, T)", false, true, 0},
      {"*const T", false, true, 0},
      {"<T as Tr>::X", false, true, 0},
      {"<T>::X", false, true, 0},
      {"T::X", false, false, 0},
      {"::T", false, false, 0},
      {"T<u8>", false, false, 0},
      {"m!(T)", false, false, 0},
      {"m!(&'a u8)", false, false, 0},
      {"r#T", false, true, 0},
      {"U", false, false, 0},
      {"Box<dyn Fn(T) -> u8>", false, true, 0},
      {"Box<'a + Fn(T) -> u8>", true, true, 0},
      {"Box<'a + for<'varn> Fn(&'varn u8)>", true, false, 1},
      {"[u8; size_of::<T>()]", false, true, 0},
      {"[u8; { 'a: loop { break 'a 1 } }]", true, false, 0},
      {"&'r#a u8", true, false, 0},
      {"for<'a> fn(&'a u8)", true, false, 0},
      {"Box<dyn for<'varn> Fn(&'varn u8)>", false, false, 1},
      {"Vec<Option<Box<dyn for<'varn> Fn(&'varn u8)>>>", false, false, 1},
      {"for<'_varn> fn(&'_varn u8)", false, false, 2},
      {"for<'__varn> fn(&'__varn u8)", false, false, 3},
      {"for<'r#__varn> fn()", false, false, 3},
      {"for<'a_varn> fn()", false, false, 0},
      {"for<'varnish> fn()", false, false, 0},
      {"for<'varn, '__varn> fn()", false, false, 3},
      {"(for<'__varn> fn(), for<'varn> fn())", false, false, 3},
  };
  Ident lifetime{"a", false, Span::call_site()};
  IdentSet params;
  params.insert("T");
  for (const Case& c : cases) {
    Tree tree = parse_type_ok(c.type);
    // Starts from zero for each type, so one case's count cannot leak into the next.
    size_t underscore_count = 0;
    const FieldUsage usage = field_usage(lifetime, params, tree, tree.root, false, underscore_count);
    EXPECT_EQ(usage.uses_lifetime, c.uses_lifetime) << c.type;
    EXPECT_EQ(usage.uses_type_param, c.uses_type_param) << c.type;
    EXPECT_EQ(underscore_count, c.count) << c.type;
  }
}

TEST(BoundLifetimeScans, ParametersAndWhereClauses) {
  Tree tree = parse_input_ok("struct S<'varn, T: for<'__varn> Tr<'__varn>, const N: usize> "
                             "where for<'varn> T: Tr<'varn>, T: Copy, 'varn: 'static;");
  DeriveInput input(tree);
  std::vector<NodeId> params = input.generic_params();
  // Must stop the test on failure, since the lines below index up to `params[2]`.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(binder_underscore_count(tree, params[0]), 0u);  // not a binder
  EXPECT_EQ(binder_underscore_count(tree, params[1]), 3u);
  EXPECT_EQ(binder_underscore_count(tree, params[2]), 0u);
  // The 1 comes from `for<'varn>`; the predicate `'varn: 'static` binds nothing.
  EXPECT_EQ(binder_underscore_count(tree, *input.where_clause()), 1u);
  Tree plain = parse_input_ok("struct S<T> where T: Copy;");
  EXPECT_EQ(binder_underscore_count(plain, *DeriveInput(plain).where_clause()), 0u);
}

TEST(NamesLifetime, AnywhereButInsideMacros) {
  struct Case {
    const char* type;
    // True for a use at any depth, including bounds, return types and associated types. Names are
    // compared whole, so `'ab` does not match, yet the raw `'r#a` does.
    bool names;
  } cases[] = {
      {"Source<'a>", true},          {"&'a T", true},         {"dyn Tr + 'a", true},
      {"'a + Tr", true},             {"Box<'a + Tr>", true},
      {"Box<dyn Fn(&'a u8)>", true}, {"Box<dyn Fn() -> &'a u8>", true},
      {"Tr<Item = &'a u8>", true},   {"&'r#a u8", true},      {"for<'b> fn(&'b u8)", false},
      {"&'static u8", false},        {"Vec<m!('a)>", false},  {"&'ab u8", false},
  };
  // The name is held without its apostrophe.
  Ident lifetime{"a", false, Span::call_site()};
  for (const Case& c : cases) {
    Tree tree = parse_type_ok(c.type);
    EXPECT_EQ(names_lifetime(lifetime, tree, tree.root), c.names) << c.type;
  }
}

}  // namespace
}  // namespace varn
