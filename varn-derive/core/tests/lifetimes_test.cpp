// Lifetime helpers and the replacement of one named lifetime inside a type,
// each token keeping its span.
#include <gtest/gtest.h>

#include "derive/copy.h"
#include "derive/lifetimes.h"
#include "derive/panic.h"
#include "derive/token_builder.h"
#include "support.h"

namespace varn {
namespace {

using testing::parse_type_ok;
using testing::token_text;

// The type at the tree's root with `target` replaced, as the generator
// appends it to its output.
TokenStream replacing(const Tree& tree, const Ident& target, const Lifetime& replacement) {
  // `append_copy` only appends to a builder, so the copy is gathered here and handed back as a
  // stream of its own. `Respan::None` leaves copied tokens their own spans, which the span test
  // below compares one by one.
  TokenBuilder out;
  append_copy(out, tree, tree.root, Respan::None, &target, &replacement);
  return out.take();
}

std::string replaced(const char* type, const char* target, const char* replacement) {
  Tree tree = parse_type_ok(type);
  Ident id{target, false, Span::call_site()};
  // A leading `r#` in `target` turns into the raw flag and the rest into the text: "r#a" gives
  // text "a" with raw set. The table expects the plain target `a` to match `'r#a`, but the raw
  // target to leave `'a` alone.
  if (std::string_view(target).rfind("r#", 0) == 0) id = Ident{target + 2, true, Span::call_site()};
  return token_text(replacing(tree, id, custom_lt(replacement)));
}

TEST(ReplaceLifetime, ReachesEveryPlaceALifetimeCanStand) {
  struct Case {
    const char* type;
    // The target is written without its apostrophe because it becomes an `Ident`; the replacement
    // goes through `custom_lt`, which throws unless the apostrophe is there.
    const char* target;
    // Ordinary source text. It goes through `token_text` just as the result does, so the spacing
    // written in a row does not matter.
    const char* expected;
  } cases[] = {
      {"&'a str", "a", "&'static str"},
      {"&'a mut T", "a", "&'static mut T"},
      {"Cow<'a, [T]>", "a", "Cow<'static, [T]>"},
      {"Foo<'a, 'b>", "a", "Foo<'static, 'b>"},
      {"a::B<'a>::C<'a>", "a", "a::B<'static>::C<'static>"},
      {"<T<'a> as Tr<'a>>::X", "a", "<T<'static> as Tr<'static>>::X"},
      {"Box<dyn Iterator<Item = &'a u8> + 'a>", "a", "Box<dyn Iterator<Item = &'static u8> + 'static>"},
      {"impl Iterator<Item = &'a u8> + 'a", "a", "impl Iterator<Item = &'static u8> + 'static"},
      {"Box<dyn Tr<Out<'a> = &'a u8>>", "a", "Box<dyn Tr<Out<'static> = &'static u8>>"},
      {"Box<dyn Tr<X: 'a + Copy>>", "a", "Box<dyn Tr<X: 'static + Copy>>"},
      {"Box<'a + Tr<'a>>", "a", "Box<'static + Tr<'static>>"},
      {"&'a ('a + Tr + Send)", "a", "&'static ('static + Tr + Send)"},
      {"Box<dyn Fn(&'a u8) -> &'a u8>", "a", "Box<dyn Fn(&'static u8) -> &'static u8>"},
      {"impl Sized + use<'a, T>", "a", "impl Sized + use<'static, T>"},
      {"for<'a> fn(&'a u8)", "a", "for<'static> fn(&'static u8)"},
      {"for<'a> fn(&'a u8)", "b", "for<'a> fn(&'a u8)"},
      {"Box<dyn for<'a> Fn(&'a u8)>", "a", "Box<dyn for<'static> Fn(&'static u8)>"},
      {"[&'a u8; N]", "a", "[&'static u8; N]"},
      {"[u8; { let x: &'a u8 = &0; 1 }]", "a", "[u8; { let x: &'static u8 = &0; 1 }]"},
      {"[&'a u8; { 'a: loop { break 'a 1 } }]", "a", "[&'static u8; { 'a: loop { break 'a 1 } }]"},
      {"[u8; { 'a: while true { continue 'a; } 1 }]", "a", "[u8; { 'a: while true { continue 'a; } 1 }]"},
      {"(&'a u8, *const &'a u8, [&'a u8], (&'a u8))", "a",
       "(&'static u8, *const &'static u8, [&'static u8], (&'static u8))"},
      {"m!(&'a u8)", "a", "m!(&'a u8)"},
      {"Vec<m!('a)>", "a", "Vec<m!('a)>"},
      {"&'r#a u8", "a", "&'static u8"},
      {"&'a u8", "r#a", "&'a u8"},
      {"&'static u8", "a", "&'static u8"},
      {"&'_ u8", "a", "&'_ u8"},
      {"&'static u8", "static", "&'static u8"},
      {"&'_ u8", "_", "&'static u8"},
      {"u8", "a", "u8"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(replaced(c.type, c.target, "'static"), token_text(c.expected)) << c.type << " / " << c.target;
}

TEST(ReplaceLifetime, ReachesIntoInvisibleGroups) {
  // A type fragment from a macro arrives in a group without delimiters.
  TokenStream tokens = testing::lex_ok("Vec<X>");
  TokenStream inner = testing::lex_ok("&'a u8");
  // `Vec<X>` lexes to four tokens, so index 2 is the `X`, and the group goes in where it stood.
  tokens.tokens.erase(tokens.tokens.begin() + 2);
  std::vector<Token> grouped{make_open(Delimiter::None)};
  grouped.insert(grouped.end(), inner.tokens.begin(), inner.tokens.end());
  grouped.push_back(make_close(Delimiter::None));
  tokens.tokens.insert(tokens.tokens.begin() + 2, grouped.begin(), grouped.end());
  // Partners are token indices, so groups are linked only after the last insertion has shifted the
  // tokens, and before the parser sees them.
  ASSERT_TRUE(link_groups(tokens));
  Tree tree = parse_type(std::move(tokens)).tree;
  TokenStream out = replacing(tree, Ident{"a", false, Span::call_site()}, static_lt());
  EXPECT_EQ(token_text(out), "Vec < & ' static u8 >");
  // The invisible group stays, around the replaced lifetime.
  EXPECT_TRUE(out.tokens.at(2).is_open(Delimiter::None));
  // The output is nine tokens: `Vec`, `<`, the opening at 2, four tokens of the reference, the
  // closing at 7 and `>`. The partner is therefore 9 - 2 = 7.
  EXPECT_EQ(out.tokens.at(2).partner.index, out.size() - 2);
}

TEST(ReplaceLifetime, ReplacementsCarryTheirSpansAndTheRestKeepTheirs) {
  Tree tree = parse_type_ok("Cow<'a, &'b T>");
  Span at = Span::input(77);
  Lifetime replacement{Ident{"x", false, at}};
  // The same tree rendered without a replacement gives the spans that untouched tokens must still
  // have.
  TokenStream before = render_node(tree, tree.root);
  TokenStream after = replacing(tree, Ident{"a", false, Span::call_site()}, replacement);
  // An apostrophe and a name replace an apostrophe and a name, so the count stays the same. The
  // loop needs this, since it indexes both streams with one `i`.
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // The tokens run `Cow`, `<`, `'`, `a`, so the replaced lifetime is at 2 and 3. Both of its
    // tokens take the span of the replacement's identifier; `'b`, at 6 and 7, keeps its own.
    bool is_replaced = i == 2 || i == 3;  // the apostrophe and `x`
    EXPECT_EQ(after[i].span, is_replaced ? at : before[i].span) << i;
  }
  EXPECT_EQ(token_text(after), token_text("Cow<'x, &'b T>"));
  // The borrowed type is never changed.
  EXPECT_EQ(token_text(render_node(tree, tree.root)), token_text("Cow<'a, &'b T>"));
}

TEST(LifetimeHelpers, MadeAtTheCallSite) {
  for (const char* text : {"'varn", "'_varn", "'___varn"}) {
    Lifetime lt = custom_lt(text);
    EXPECT_EQ(lt.text(), text);
    EXPECT_EQ(lt.span(), Span::call_site());
  }
  // As in `replaced`, the `r#` is held as a flag and not as part of the text.
  Lifetime raw = custom_lt("'r#x");
  EXPECT_TRUE(raw.ident.raw);
  EXPECT_EQ(raw.ident.text, "x");
  // In turn: nothing at all, no name, no apostrophe, a name starting with a digit, a raw prefix
  // without a name, and text left over after the name.
  for (const char* bad : {"", "'", "a", "'1a", "'r#", "'a b"}) EXPECT_THROW(custom_lt(bad), PanicError) << bad;
}

}  // namespace
}  // namespace varn
