#include "derive/item_attributes.h"

#include <string>
#include <string_view>

#include "derive/attributes.h"
#include "derive/token_builder.h"
#include "syntax/nodes.h"

namespace varn {

namespace {

constexpr const char* kCrateHelp =
    "`crate` takes the path of the varn crate: `crate = \"path::to::varn\"` or `crate = path::to::varn`";

// One item of the list: the tokens [begin, end) of the tree between commas.
struct Item {
  TokenIndex begin, end;
};

// `::`: a `:` joined to the `:` after it.
bool is_path_sep(const Tree& tree, TokenIndex at, TokenIndex end) {
  return at + 1 < end && tree.token(at).is_punct(':') && tree.token(at).spacing == Spacing::Joint &&
         tree.token(at + 1).is_punct(':');
}

// Narrows [at, end) to what the invisible groups around it hold: a macro
// fragment (`crate = $p`) arrives in one, and a path in such a group cannot
// be followed by `::`.
void strip_groups(const Tree& tree, TokenIndex& at, TokenIndex& end) {
  while (at < end && tree.token(at).is_open(Delimiter::None) && tree.token(at).partner == end - 1) {
    ++at;
    end = end - 1;
  }
}

// `[::] ident (:: ident)*`.
bool is_path(const Tree& tree, TokenIndex at, TokenIndex end) {
  if (is_path_sep(tree, at, end)) at = at + 2;
  for (;;) {
    if (at >= end || tree.token(at).kind != TokenKind::Ident) return false;
    if (++at == end) return true;
    if (!is_path_sep(tree, at, end)) return false;
    at = at + 2;
  }
}

// The text between the quotes of a string literal without escapes (plain
// or raw); false for any other literal.
bool string_contents(std::string_view literal, std::string_view& out) {
  size_t hashes = 0;
  if (!literal.empty() && literal[0] == 'r') {
    literal.remove_prefix(1);
    while (hashes < literal.size() && literal[hashes] == '#') ++hashes;
    literal.remove_prefix(hashes);
  }
  if (literal.size() < 2 + hashes || literal[0] != '"') return false;
  const size_t close = literal.size() - 1 - hashes;
  if (literal[close] != '"' || literal.substr(close + 1).find_first_not_of('#') != std::string_view::npos)
    return false;
  out = literal.substr(1, close - 1);
  return hashes > 0 || out.find('\\') == std::string_view::npos;
}

// The path written in a string, `[::] ident (:: ident)*` with spaces
// allowed between the pieces, as tokens at the literal's span.
bool lex_path(std::string_view text, Span span, TokenBuilder& out) {
  size_t i = 0;
  auto skip_space = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  };
  auto separator = [&] {
    skip_space();
    if (text.substr(i, 2) != "::") return false;
    out.punct(':', Spacing::Joint, span).punct(':', Spacing::Alone, span);
    i += 2;
    return true;
  };
  skip_space();
  if (text.substr(i, 2) == "::") separator();
  for (;;) {
    skip_space();
    const bool raw = text.substr(i, 2) == "r#";
    if (raw) i += 2;
    const size_t start = i;
    while (i < text.size() && is_ident_continue(text[i])) ++i;
    if (i == start || !is_ident_start(text[start])) return false;
    out.ident(Ident{std::string(text.substr(start, i - start)), raw, span});
    skip_space();
    if (i == text.size()) return true;
    if (!separator()) return false;
  }
}

// `crate = "path"` or `crate = path`, the item's first token being `crate`:
// the path, or the error for anything else.
Outcome<TokenStream> read_crate_item(const Tree& tree, Item item) {
  const Span first = tree.token(item.begin).span, last = tree.token(item.end - 1).span;
  TokenIndex value = item.begin + 2, end = item.end;
  if (value >= end || !tree.token(item.begin + 1).is_punct('='))
    return Outcome<TokenStream>::refused(Error::between(first, last, kCrateHelp));
  strip_groups(tree, value, end);
  TokenBuilder path;
  std::string_view text;
  if (value + 1 == end && tree.token(value).kind == TokenKind::Literal) {
    const Token& literal = tree.token(value);
    if (!string_contents(literal.text, text) || !lex_path(text, literal.span, path))
      return Outcome<TokenStream>::refused(Error::at(literal.span, kCrateHelp));
  } else if (is_path(tree, value, end)) {
    path.copy(tree, value, end);
  } else {
    return Outcome<TokenStream>::refused(Error::between(first, last, kCrateHelp));
  }
  return Outcome<TokenStream>{path.take(), {}};
}

// The items of an attribute's list, one at a time: the tokens between the
// commas outside nested groups, the closing delimiter ending the last.
class Items {
 public:
  explicit Items(const Tree& tree, TokenRange args) : tree_(tree), at_(args.begin), close_(args.end) {}

  // The next item, and whether it is the last (where an empty one is a
  // list that ends in a comma); false past the last.
  bool next(Item& item, bool& last) {
    if (done_) return false;
    const TokenIndex begin = at_;
    for (;; ++at_) {
      const Token& t = tree_.token(at_);
      if (t.kind == TokenKind::Open && at_ != close_) {
        at_ = t.partner;
        continue;
      }
      if (at_ == close_ || t.is_punct(',')) break;
    }
    item = Item{begin, at_};
    last = at_ == close_;
    done_ = last;
    ++at_;
    return true;
  }

 private:
  const Tree& tree_;
  TokenIndex at_;
  TokenIndex close_;
  bool done_ = false;
};

Error between_item_ends(const Tree& tree, Item item, const char* text) {
  return Error::between(tree.token(item.begin).span, tree.token(item.end - 1).span, text);
}

// The list of one `#[varn(...)]` of the item: its items, the marker and
// `crate = ...`, read into `out`; the error of the first item that is
// wrong.
Error read_list(const Tree& tree, TokenRange args, ItemAttributes& out) {
  size_t others = 0;
  bool marker = false;
  Items items(tree, args);
  Item item;
  bool last = false;
  while (items.next(item, last)) {
    if (item.begin == item.end) {
      if (!last || others > 0 || marker) ++others;  // an empty item, or a list ending in a comma
      continue;
    }
    if (tree.token(item.begin).is_ident("crate")) {
      Outcome<TokenStream> path = read_crate_item(tree, item);
      if (!path.ok()) return std::move(path.error);
      if (!out.crate_path.empty()) return between_item_ends(tree, item, "`crate` is given twice in the varn attributes");
      out.crate_path = std::move(path.value);
    } else if (item.end == item.begin + 1 && tree.token(item.begin).is_ident("prove_covariance_manually") &&
               !marker) {
      marker = true;
    } else {
      ++others;
    }
  }
  if (marker && others == 0) out.marker = true;
  return {};
}

constexpr const char* kFieldHelp =
    "a field's `varn` attribute takes `covariant`: `#[varn(covariant)]` has rustc prove the field covariant "
    "in the lifetime, where the marker would ask for its `Varnable` implementation";

}  // namespace

Outcome<bool> read_field_covariant(const Tree& tree, NodeId field) {
  Outcome<bool> out{false, {}};
  for (const Element* e = tree.begin(field); e != tree.end(field) && e->is_node(); ++e) {
    const NodeId attribute = e->as_node();
    if (tree.kind(attribute) != NodeKind::Attribute) break;
    if (!is_helper_attribute(tree, attribute)) continue;
    const std::optional<TokenRange> args = AttributeView(tree, attribute).list_args();
    if (!args) {
      out.error = Error::between(tree.token(tree.first_token(attribute)).span,
                                 tree.token(tree.last_token(attribute)).span, kFieldHelp);
      return out;
    }
    Items items(tree, *args);
    Item item;
    bool last = false;
    while (items.next(item, last)) {
      if (item.begin == item.end) {
        if (last && item.begin != args->begin) continue;  // a list ending in a comma
        out.error = Error::at(tree.token(item.begin).span, kFieldHelp);
      } else if (item.end != item.begin + 1 || !tree.token(item.begin).is_ident("covariant")) {
        out.error = between_item_ends(tree, item, kFieldHelp);
      } else if (out.value) {
        out.error = between_item_ends(tree, item, "`covariant` is given twice in the varn attributes");
      } else {
        out.value = true;
      }
      if (!out.ok()) return out;
    }
    if (!out.ok()) return out;
  }
  return out;
}

Outcome<ItemAttributes> read_item_attributes(const DeriveInput& input) {
  // The attributes are the item's first children: read in place, with no
  // list made of them.
  const Tree& tree = input.tree();
  Outcome<ItemAttributes> out;
  for (const Element* e = tree.begin(tree.root); e != tree.end(tree.root) && e->is_node(); ++e) {
    const NodeId attribute = e->as_node();
    if (tree.kind(attribute) != NodeKind::Attribute) break;
    if (is_helper_attribute(tree, attribute)) {
      // List form only: `#[varn]` and `#[varn = ...]` hold nothing.
      const std::optional<TokenRange> args = AttributeView(tree, attribute).list_args();
      if (!args) continue;
      out.error = read_list(tree, *args, out.value);
      if (!out.ok()) return out;
    } else if (is_repr_packed(tree, attribute)) {
      out.value.packed = true;
    }
  }
  return out;
}

}  // namespace varn
