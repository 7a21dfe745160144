// How the derive copies the user's types and bounds: which tokens move to
// the call site, and the `dyn` an old edition's trait object is given.
#include <gtest/gtest.h>

#include "derive/copy.h"
#include "derive/lifetimes.h"
#include "support.h"

namespace varn {
namespace {

using testing::parse_type_ok;

// The copy's tokens, one written at the call site but located at the
// user's marked `^`, one made at the call site `~` (the replacement of `'a`
// is `'R`).
std::string copied(const char* type, Respan respan) {
  Tree tree = parse_type_ok(type);
  const Ident target{"a", false, Span::call_site()};
  const Lifetime replacement = custom_lt("'R");
  TokenBuilder out;
  append_copy(out, tree, tree.root, respan, &target, &replacement);
  std::string text;
  for (const Token& t : out.take().tokens) {
    if (!text.empty()) text += ' ';
    if (t.span.kind() == Span::Kind::CallSiteAt) text += '^';
    if (t.span.kind() == Span::Kind::CallSite) text += '~';
    if (t.kind == TokenKind::Open) text += delimiter_open_text(t.delimiter);
    if (t.kind == TokenKind::Close) text += delimiter_close_text(t.delimiter);
    text += (t.raw ? "r#" : "") + t.text;
  }
  return text;
}

TEST(CopyMarks, EachPolicyMovesItsTokens) {
  struct Case {
    const char* type;
    Respan respan;
    const char* expected;
  } cases[] = {
      // Every span kept; the replacement's own.
      {"Vec<&'a T>", Respan::None, "Vec < & ~' ~R T >"},
      // A trait object of an old edition's form keeps the user's spans on
      // its replaced bound, so that the edition reading it is the user's.
      {"Box<Tr + 'a>", Respan::None, "Box < Tr + ' R >"},
      // A plain name may be a trait object of an old edition: it keeps its
      // span, so that the user's edition reads it.
      {"Vec<&'a T>", Respan::Types, "^Vec ^< ^& ~' ~R T ^>"},
      {"Box<Shape>", Respan::Types, "^Box ^< Shape ^>"},
      {"Box<m::Shape>", Respan::Types, "^Box ^< ^m ^: ^: ^Shape ^>"},
      // A leading `::`, `$crate`-like keyword segments and macros keep
      // theirs; a later edition's keyword is written raw.
      {"::m::X", Respan::Types, ": : ^m ^: ^: ^X"},
      {"Self::X", Respan::Types, "Self ^: ^: ^X"},
      {"super::X<crate::Y>", Respan::Types, "super ^: ^: ^X ^< crate ^: ^: ^Y ^>"},
      {"async::X", Respan::Types, "^r#async ^: ^: ^X"},
      {"Vec<m!('a)>", Respan::Types, "^Vec ^< m ! ( ' a ) ^>"},
      // An array's length is an expression, kept as written.
      {"[&'a u8; N]", Respan::Types, "^[ ^& ~' ~R u8 ^; N ^]"},
      // A bare trait object is given a `dyn`, so that it reads the same in
      // every edition.
      {"Box<Tr + 'a>", Respan::Types, "^Box ^< ^dyn ^Tr ^+ ~' ~R ^>"},
      {"&'a ('a + Tr)", Respan::Types, "^& ~' ~R ^( ^dyn ~' ~R ^+ ^Tr ^)"},
      {"Box<dyn Tr>", Respan::Types, "^Box ^< ^dyn ^Tr ^>"},
      // Only the names of trait bounds' paths move.
      {"dyn Tr<&'a U> + Send", Respan::TraitPaths, "dyn ^Tr < & ~' ~R U > + ^Send"},
      {"Box<Tr + Send>", Respan::TraitPaths, "Box < ^dyn ^Tr + ^Send >"},
  };
  for (const Case& c : cases) EXPECT_EQ(copied(c.type, c.respan), c.expected) << c.type;
}

}  // namespace
}  // namespace varn
