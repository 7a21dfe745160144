// The parser's machinery, shared by the parse_*.cpp files: a cursor over the
// flat token stream, a node builder, backtracking, errors and the nesting
// bound. Only the parser includes this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/syntax_tree.h"

namespace varn {

// The tallest tree the parser builds; every walk over a tree recurses at most
// this deep. A level of source nesting (kMaxNesting, parser.h) builds about
// ten nodes at most, one inside the next (`Box<dyn Fn() -> …>`: TypePath,
// Path, PathSegment, AngleArgs, TypeTraitObject, TraitBound, Path,
// PathSegment, ParenArgs, ReturnType), so that every nesting within that
// limit fits. The chains that grow a tree without nesting (`x.f.f`,
// `1 + 1 + 1`, `else if`) end here.
constexpr uint32_t kMaxTreeHeight = 12 * kMaxNesting;

// Keeps a grammar function out of line, so that its locals stay out of the
// frame of the function that dispatches to it: the dispatchers recurse once
// per level of nesting, and a level should cost the frames of what it
// parses, not of everything it might have parsed.
#if defined(__GNUC__)
#define VARN_OUT_OF_LINE __attribute__((noinline))
#elif defined(_MSC_VER)
#define VARN_OUT_OF_LINE __declspec(noinline)
#else
#define VARN_OUT_OF_LINE
#endif

constexpr const char* kNestingTooDeep =
    "nesting too deep: this definition nests deeper than the derive supports";

// A look at the token trees of a range of the parser's tokens: peek(1)
// after an `Open` token is the token after its `Close`, and past the range
// comes the end token, which matches no test of a real token. A cheap value
// to copy: the parser's look at its cursor, or a look into a group ahead,
// taken to decide how to parse it before parsing it.
class Lookahead {
 public:
  Lookahead(const Token* tokens, TokenIndex begin, TokenIndex end, const Token& end_token)
      : tokens_(tokens), begin_(begin), end_(end), end_token_(&end_token) {}

  const Token& peek(size_t ahead = 0) const;
  bool at_end() const { return begin_ == end_; }
  bool peek_punct(char c, size_t ahead = 0) const { return peek(ahead).is_punct(c); }
  // A keyword or name written without `r#`.
  bool peek_keyword(std::string_view word, size_t ahead = 0) const { return peek(ahead).is_ident(word); }
  bool peek_ident(size_t ahead = 0) const { return peek(ahead).kind == TokenKind::Ident; }
  bool peek_open(Delimiter d, size_t ahead = 0) const { return peek(ahead).is_open(d); }
  bool peek_lifetime(size_t ahead = 0) const;
  // A multi-character operator such as "::", "->", "=>", "..=" at the start:
  // the characters are consecutive punctuation tokens, each but the last
  // joined to the next.
  bool peek_op(std::string_view op) const;
  // How many token trees the outer attributes (`#` and a bracket group,
  // repeated) at the start span, counted in one walk: peeking k trees ahead
  // with a growing k would walk the run again for every attribute.
  size_t outer_attribute_trees() const;

  // The look past the first `trees` token trees.
  Lookahead skip(size_t trees) const { return Lookahead(tokens_, index(trees), end_, *end_token_); }
  // The contents of the group `ahead` trees on; an empty look where no
  // group stands.
  Lookahead group(size_t ahead = 0) const;
  // Into the invisible groups the range begins with, down to the innermost:
  // what a macro's fragment holds.
  Lookahead past_invisible_groups() const {
    Lookahead look = *this;
    while (look.peek_open(Delimiter::None)) look = look.group();
    return look;
  }

 private:
  friend class Parser;  // whose cursor it is
  // Where the token tree `ahead` trees on begins (the range's end past it).
  TokenIndex index(size_t ahead) const {
    TokenIndex i = begin_;
    for (size_t k = 0; k < ahead && i < end_; ++k) i = next_tree(i);
    return i;
  }
  const Token& at(TokenIndex i) const { return tokens_[i.index]; }
  TokenIndex next_tree(TokenIndex i) const {
    const Token& t = at(i);
    return t.kind == TokenKind::Open ? t.partner + 1 : i + 1;
  }

  const Token* tokens_;
  TokenIndex begin_;
  TokenIndex end_;
  const Token* end_token_;
};

// Where a node's children begin among the parser's pending elements.
struct Marker {
  uint32_t pending = 0;
};
static_assert(sizeof(Marker) == 4, "a marker stays one word");

class Parser {
 public:
  explicit Parser(Tree& tree);

  // ---- cursor ----
  // The look-ahead from the cursor to the end of the current group (or of
  // the input); the peek functions below are its own, at the cursor.
  const Lookahead& look() const { return cursor_; }
  const Token& peek(size_t ahead = 0) const {
    if (ahead == 0) return cursor_.begin_.index < cursor_.end_.index ? token_at(cursor_.begin_) : end_token_;
    return cursor_.peek(ahead);
  }
  bool at_end() const { return cursor_.begin_.index == cursor_.end_.index; }
  TokenIndex position() const { return cursor_.begin_; }
  bool peek_punct(char c, size_t ahead = 0) const { return peek(ahead).is_punct(c); }
  bool peek_keyword(std::string_view word, size_t ahead = 0) const { return peek(ahead).is_ident(word); }
  bool peek_ident(size_t ahead = 0) const { return peek(ahead).kind == TokenKind::Ident; }
  bool peek_open(Delimiter d, size_t ahead = 0) const { return peek(ahead).is_open(d); }
  bool peek_lifetime(size_t ahead = 0) const { return cursor_.peek_lifetime(ahead); }
  bool peek_op(std::string_view op) const { return cursor_.peek_op(op); }

  // Adds the current token to the node being built and advances; at an
  // `Open` token, the whole group (bump_group_raw).
  void bump() {
    if (cursor_.begin_.index >= cursor_.end_.index) return;
    if (token_at(cursor_.begin_).kind == TokenKind::Open) {
      bump_group_raw();
      return;
    }
    pending_.push_back(Element::token(cursor_.begin_));
    ++cursor_.begin_.index;
  }
  // Bumps `op.size()` tokens (after peek_op(op) held).
  void bump_op(std::string_view op);
  // Bumps the current token if it is this punctuation or keyword.
  bool eat_punct(char c) {
    if (!peek_punct(c)) return false;
    bump();
    return true;
  }
  bool eat_keyword(std::string_view word) {
    if (!peek_keyword(word)) return false;
    bump();
    return true;
  }
  bool eat_op(std::string_view op);

  // Groups. enter_group bumps the `Open` token and limits the cursor to the
  // group's contents; leave_group requires that they were all used (else it
  // fails at the first unused token) and bumps the `Close` token.
  // bump_group_raw adds a whole group, all its tokens, without parsing them.
  bool enter_group(Delimiter d, const char* expected);
  bool leave_group();
  void bump_group_raw();

  // ---- nodes ----
  Marker start() const { return Marker{static_cast<uint32_t>(pending_.size())}; }
  // A marker for a node that begins with the node just finished (for left
  // operands, postfix operators and the like).
  Marker wrap_last() const { return Marker{static_cast<uint32_t>(pending_.size() - 1)}; }
  // Ends the node begun at `m`, which becomes a pending element of its
  // parent; false, with the error recorded, if the tree would grow taller
  // than kMaxTreeHeight.
  bool finish(Marker m, NodeKind kind);
  // The kind of the node just finished (the last pending element).
  std::optional<NodeKind> last_kind() const;
  // The node just finished, when last_kind() has one: the last in the tree.
  NodeId last_node() const { return NodeId{static_cast<uint32_t>(tree_.nodes.size() - 1)}; }

  // ---- nesting ----
  // Nesting is counted in levels of source (kMaxNesting, parser.h). A level
  // opens at a bracket: a delimited group (enter_group), or the `<…>` of
  // generic arguments or parameters, a qualified self or a binder. It opens
  // as well at a prefix that nests what follows it without brackets: `&`
  // and `*const` in types, `-> T`, a unary operator, a closure, the value of
  // `return` and `break`, `let`, the head of `if`, `while`, `match` and
  // `for`, the right side of an assignment, `&` and `@` in patterns. Every
  // recursion of the grammar passes one of them. The first prefix directly
  // inside a bracket takes no level of its own: `Vec<&T>`, `(-x)` and
  // `Box<dyn Fn() -> T>` are one level each.
  enum class Opens : uint8_t { Bracket, Prefix };
  struct Nesting {
    int levels = 0;
    bool fresh_bracket = false;  // a bracket opened and no prefix in it took its level
  };
  // One level, for as long as it lives; construct it where the bracket or
  // the prefix is parsed and return false when it is not ok().
  class Level {
   public:
    Level(Parser& p, Opens what) : p_(p), saved_(p.nesting_), ok_(p.open_level(what)) {}
    ~Level() { p_.nesting_ = saved_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    bool ok() const { return ok_; }

   private:
    Parser& p_;
    Nesting saved_;
    bool ok_;
  };

  // ---- backtracking ----
  struct Checkpoint {
    TokenIndex pos;
    size_t pending;
    size_t nodes;
    size_t elements;
    size_t heights;
    TokenIndex bound;
    size_t groups;
    Nesting nesting;
    size_t waiting_operators;
    bool had_error;
  };
  Checkpoint save() const;
  // Rewinds cursor and tree to the checkpoint and clears a failure made
  // after it, leaving the groups entered since. The groups open at the
  // checkpoint must still be open.
  void restore(const Checkpoint& c);

  // ---- invisible groups ----
  // An invisible group where a generic argument stands may hold a type or a
  // const expression; the parser tries it as a type and backtracks. What it
  // turned out to hold is remembered by its `Open` token, across restore()
  // (it is a fact about the tokens, not about the parse), so that each group
  // is tried once: without it, nested groups would be retried at every
  // level, exponentially.
  enum class GroupContent : uint8_t { Unknown, Type, Expression };
  GroupContent group_content(TokenIndex open) const;
  void remember_group_content(TokenIndex open, GroupContent content);

  // ---- errors ----
  // Records the first failure only; returns false so callers can write
  // `return p.fail("expected type");`. At the end of a group or of the input
  // the message says so.
  bool fail(const char* expected);
  bool fail_at(TokenIndex t, const char* message);
  bool failed() const { return !error_.messages.empty(); }
  // Past kMaxNesting or kMaxTreeHeight, at the cursor.
  bool fail_nesting();
  Error take_error();

  // ---- binary operators ----
  // The operators of the binary expressions being parsed that wait for
  // their right operand, the innermost expression's on top: one stack for
  // them all, so that no expression allocates its own, and no frame of the
  // expression grammar, which recurses once per level, holds one.
  struct WaitingOperator {
    Marker lhs;
    int prec;
  };
  std::vector<WaitingOperator>& waiting_operators() { return waiting_operators_; }

  Tree& tree() { return tree_; }

 private:
  const Token& token_at(TokenIndex i) const { return tree_.tokens.tokens[i.index]; }
  std::string describe_current() const;
  bool open_level(Opens what) {
    if (what == Opens::Prefix && nesting_.fresh_bracket) {
      nesting_.fresh_bracket = false;
      return true;
    }
    nesting_.fresh_bracket = what == Opens::Bracket;
    if (++nesting_.levels <= kMaxNesting) return true;
    return fail_nesting();
  }
  bool fail_empty_node();
  bool fail_too_tall();

  Tree& tree_;
  // From the cursor to the end of the current group's contents.
  Lookahead cursor_;
  // The groups entered: the bound and the nesting to restore on leaving.
  struct OpenGroup {
    TokenIndex bound;
    Nesting nesting;
  };
  std::vector<OpenGroup> groups_;
  std::vector<Element> pending_;
  std::vector<uint32_t> heights_;  // one per node
  Nesting nesting_;
  Error error_;  // the first failure only
  Token end_token_;
  std::vector<GroupContent> group_contents_;  // by token index, sized on first use
  std::vector<WaitingOperator> waiting_operators_;
};

// Runs one node parser over the whole stream; the node it finishes last is
// the outermost one and becomes the root.
Parsed parse_whole(TokenStream tokens, bool (*parse)(Parser&), const char* what);

// The grammar, one family per file. Each parses one construct into a node of
// its own (so the entry points can take the last finished node as the root)
// and returns false after p.fail().

// parse_attr.cpp
bool parse_outer_attributes(Parser& p);  // zero or more `#[...]`
bool parse_visibility(Parser& p);        // possibly nothing
// parse_path.cpp
enum class PathStyle {
  Type,        // `Vec<T>`, `Fn(A) -> B`, `Vec::<T>`
  Expression,  // generic arguments need `::<`
  Module,      // no arguments at all (`pub(in a::b)`, attribute paths)
};
bool parse_path(Parser& p, PathStyle style);
bool parse_qself(Parser& p);  // `<T as Tr>`; the caller adds `::` and the path
bool parse_angle_args(Parser& p);
bool parse_lifetime(Parser& p);
// parse_generics.cpp
bool parse_generics(Parser& p);            // `<...>` if present
bool parse_where_clause(Parser& p);        // `where ...` if present
bool parse_where_predicate_node(Parser& p);
bool parse_bound_lifetimes(Parser& p);     // `for<...>`
// `+`-separated bounds; stops at anything that cannot continue a bound.
bool parse_bounds(Parser& p);
// parse_type.cpp
enum class TypeContext {
  Full,        // `A + B` bare trait objects allowed
  NoBounds,    // after `&`, `*const`, `as`: a `+` ends the type
};
bool parse_type_node(Parser& p, TypeContext ctx = TypeContext::Full);
// parse_item.cpp
bool parse_derive_input_node(Parser& p);
// parse_expr.cpp
enum class ExprContext {
  Normal,
  NoStruct,  // `if`/`while`/`match` heads: `S { .. }` is not a struct literal
  ConstArg,  // a generic const argument: a literal, `-literal`, block or path
};
bool parse_expr(Parser& p, ExprContext ctx = ExprContext::Normal);
bool parse_block(Parser& p);  // `{ stmt* }`
// parse_pat.cpp
bool parse_pattern(Parser& p);  // with top-level `|` alternatives

}  // namespace varn
