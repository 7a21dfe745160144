// The scans of types: what they name, their covariance by form, and the
// bound-lifetime counts.
#include <gtest/gtest.h>

#include "derive/derive_input.h"
#include "derive/type_scan.h"
#include "support.h"

namespace varn {
namespace {

using testing::parse_input_ok;
using testing::parse_type_ok;

// Each row is scanned with `'a` as the lifetime and `T` as the sole type parameter, so `U` is just
// another type name.
TEST(CheckTypeForParameters, FlagsAndCounts) {
  struct Case {
    const char* type;
    // Set by the name alone, without resolving scope: a loop label `'a` in an array length counts,
    // and so does a `for<'a>` that binds its own `'a`. The raw spelling `'r#a` matches too, but
    // tokens inside a macro call do not.
    bool uses_lifetime;
    // Needs a path that is exactly the parameter: `T::X`, `::T` and `T<u8>` do not count, while
    // `<T>::X` does because `T` stands there as a type of its own.
    bool uses_type_param;
    // One more than the number of underscores before `varn` in a lifetime bound by `for<…>`, and 0
    // without such a name. `'varn` gives 1 and `'__varn` gives 3; with both present the larger
    // wins in either order, so the result is 3, not 4.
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
  // The name is given without its apostrophe.
  Ident lifetime{"a", false, Span::call_site()};
  IdentSet params;
  params.insert("T");
  for (const Case& c : cases) {
    Tree tree = parse_type_ok(c.type);
    const TypeScan scan = scan_type(lifetime, params, tree, tree.root);
    EXPECT_EQ(scan.names.lifetime, c.uses_lifetime) << c.type;
    EXPECT_EQ(scan.names.type_param, c.uses_type_param) << c.type;
    EXPECT_EQ(scan.underscore_count, c.count) << c.type;
  }
}

TEST(ScanType, SelfMacrosAndCovarianceByForm) {
  struct Case {
    const char* type;
    // Unlike the lifetime, `Self` is also found among the tokens of a macro call, as `m!(Self)`
    // shows. The whole identifier must match, so `SelfLike` does not.
    bool self_type;
    bool macro;
    // Judged from syntax alone: `Vec<&'a u8>` is false because a path's arguments are not assumed
    // covariant, whatever the type is. `&'a mut u8` passes, but a second `'a` behind the `mut`
    // fails. A type without `'a` outside macros passes.
    bool covariant_by_form;
  } cases[] = {
      {"&'a [(&'a str, *const &'a u8); 4]", false, false, true},
      {"&'a mut u8", false, false, true},
      {"&'a mut &'a u8", false, false, false},
      {"*mut &'a u8", false, false, false},
      {"Vec<&'a u8>", false, false, false},
      {"fn(&'a u8)", false, false, false},
      {"&'a dyn Tr", false, false, true},
      {"&'a (dyn Tr + 'a)", false, false, false},
      {"[&'a u8; { 'a: loop { break 'a 1 } }]", false, false, true},
      {"Foo<[u8; { 'a: loop { break 'a 1 } }]>", false, false, false},
      {"Option<Box<Self>>", true, false, true},
      {"(&'a u8, <Self as Tr>::X)", true, false, true},
      {"[u8; Self::N]", true, false, true},
      {"m!(Self)", true, true, true},
      {"Vec<m!(&'a u8)>", false, true, true},
      {"[u8; m!()]", false, true, true},
      {"&'a SelfLike", false, false, true},
  };
  Ident lifetime{"a", false, Span::call_site()};
  IdentSet params;
  for (const Case& c : cases) {
    Tree tree = parse_type_ok(c.type);
    const TypeScan scan = scan_type(lifetime, params, tree, tree.root);
    EXPECT_EQ(scan.names.self_type, c.self_type) << c.type;
    EXPECT_EQ(scan.names.macro, c.macro) << c.type;
    EXPECT_EQ(scan.covariant_by_form, c.covariant_by_form) << c.type;
  }
}

TEST(BoundLifetimeScans, ParametersAndWhereClauses) {
  // `'varn` appears here as a struct parameter, as a `for` binder and as a plain bound, so the
  // counts below show which of these matter.
  Tree tree = parse_input_ok("struct S<'varn, T: for<'__varn> Tr<'__varn>, const N: usize> "
                             "where for<'varn> T: Tr<'varn>, T: Copy, 'varn: 'static;");
  DeriveInput input(tree);
  std::vector<NodeId> params = input.generic_params();
  // Fatal on mismatch, because the indexing below needs all three parameters.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(binder_underscore_count(tree, params[0]), 0u);  // not a binder
  // `'__varn` has two underscores, hence 3.
  EXPECT_EQ(binder_underscore_count(tree, params[1]), 3u);
  EXPECT_EQ(binder_underscore_count(tree, params[2]), 0u);
  // The whole clause is scanned at once: `for<'varn>` gives 1, and the later `'varn: 'static` adds
  // nothing since it binds no name.
  EXPECT_EQ(binder_underscore_count(tree, *input.where_clause()), 1u);
  Tree plain = parse_input_ok("struct S<T> where T: Copy;");
  EXPECT_EQ(binder_underscore_count(plain, *DeriveInput(plain).where_clause()), 0u);
}

TEST(NamesLifetime, AnywhereButInsideMacros) {
  struct Case {
    const char* type;
    // Names are compared whole, so `'ab` is not `'a`, and a lifetime inside a macro call stays
    // unseen.
    bool names;
  } cases[] = {
      {"Source<'a>", true},          {"&'a T", true},         {"dyn Tr + 'a", true},
      {"'a + Tr", true},             {"Box<'a + Tr>", true},
      {"Box<dyn Fn(&'a u8)>", true}, {"Box<dyn Fn() -> &'a u8>", true},
      {"Tr<Item = &'a u8>", true},   {"&'r#a u8", true},      {"for<'b> fn(&'b u8)", false},
      {"&'static u8", false},        {"Vec<m!('a)>", false},  {"&'ab u8", false},
  };
  Ident lifetime{"a", false, Span::call_site()};
  for (const Case& c : cases) {
    Tree tree = parse_type_ok(c.type);
    EXPECT_EQ(names_lifetime(lifetime, tree, tree.root), c.names) << c.type;
  }
}

}  // namespace
}  // namespace varn
