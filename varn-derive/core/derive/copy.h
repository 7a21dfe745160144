// The user's tokens as the output repeats them: where the derive copies a
// type or a bound, the copy is written so that it reads as the user wrote
// it, in the user's edition, while the lints and deprecations that the
// user's own tokens have met already do not fire again on it.
//
// A token is copied with its own span, so that it resolves and reads as it
// did, or written at the call site, located at it, where the compiler
// treats it as the derive's and keeps quiet about it. What keeps its span
// whatever the policy: a leading `::` (a 2015 path's crate root), `$crate`
// and the keyword segments `Self`, `self`, `super`, `crate`, lifetimes
// (the target replaced as the caller asks), macro invocations, whose tokens
// may resolve by theirs, and expressions. A trait object written without
// `dyn` (`Tr + Send`, `'a + Tr`), which old editions allow, gets a `dyn`:
// the same type in every edition, and no `bare_trait_objects` on the copy.
// A name written at the call site is raw where a later edition makes the
// word a keyword (`async`, `dyn`, `try`…).
#pragma once

#include <cstdint>
#include <string>

#include "derive/token_builder.h"
#include "syntax/ident.h"
#include "syntax/syntax_tree.h"

namespace varn {

enum class Respan : uint8_t {
  // Every token keeps its span.
  None,
  // The names of trait bounds' paths: a trait's path is no type, whatever
  // the edition (the bounds the implementation repeats).
  TraitPaths,
  // Every token of types, but a path of one segment without arguments,
  // which in an old edition may be a trait object (`Box<Shape>`) and must
  // be read by the user's edition (the types the marker checks).
  Types,
};

// How a run of one node's tokens is copied.
class CopyMarks {
 public:
  // For the tokens of `n`; `target`, when given, is the lifetime (no
  // apostrophe; a raw one matches nothing) that `replacement` replaces
  // wherever a lifetime stands, the raw prefix of those met ignored, but
  // for labels. The replacement has its own spans, but as a bound of a
  // trait object written without `dyn` under Respan::None: it keeps the
  // user's, so that the object is read by the user's edition.
  CopyMarks(const Tree& tree, NodeId n, Respan respan, const Ident* target = nullptr,
            const Lifetime* replacement = nullptr);

  // Appends the tokens [begin, end), which lie in the node. A punctuation
  // mark at the end that is joined to the input token after the run stands
  // alone (TokenBuilder::copy).
  void copy(TokenBuilder& out, TokenIndex begin, TokenIndex end) const;

 private:
  // What becomes of a token, and whether a `dyn` goes before it.
  enum Mark : char {
    kKeep,
    kCallSite,
    kCallSiteRaw,
    kReplaced,
    kReplacedAtUser,
    kDropped,
    kDynBefore = 0x10,
  };
  char& mark(TokenIndex t) { return marks_[t - first_]; }
  char mark(TokenIndex t) const { return marks_[t - first_]; }
  void walk(NodeId n, bool keep);
  void walk_path(NodeId path, bool keep);
  void replace(NodeId lifetime, NodeKind parent);

  const Tree& tree_;
  Respan respan_;
  const Ident* target_;
  const Lifetime* replacement_;
  TokenIndex first_;
  NodeId current_;  // the node whose children the walk looks at
  // One mark a token of the node. (A string: compiled already.)
  std::string marks_;
};

// The node's tokens, copied as CopyMarks does.
void append_copy(TokenBuilder& out, const Tree& tree, NodeId n, Respan respan, const Ident* target = nullptr,
                 const Lifetime* replacement = nullptr);

}  // namespace varn
