#include "derive/helper_attribute.h"

#include <string>
#include <string_view>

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
  while (at < end && tree.token(at).is_open(Delimiter::None) && TokenIndex(tree.token(at).partner) == end - 1) {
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

bool is_ident_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         static_cast<unsigned char>(c) >= 0x80;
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
    while (i < text.size() && is_ident_char(text[i])) ++i;
    if (i == start || (text[start] >= '0' && text[start] <= '9')) return false;
    out.ident(Ident{std::string(text.substr(start, i - start)), raw, span});
    skip_space();
    if (i == text.size()) return true;
    if (!separator()) return false;
  }
}

// Sets the error between two spans and gives false: one place that builds
// an Error, for the few ways a `crate = ...` can be wrong.
bool refuse(Error& error, Span start, Span end, const char* text) {
  error = Error::between(start, end, text);
  return false;
}

// `crate = "path"` or `crate = path`, the item's first token being `crate`;
// false with the error for anything else.
bool read_crate_item(const Tree& tree, Item item, HelperAttribute& out, Error& error) {
  const Span first = tree.token(item.begin).span, last = tree.token(item.end - 1).span;
  TokenIndex value = item.begin + 2, end = item.end;
  if (value >= end || !tree.token(item.begin + 1).is_punct('=')) {
    return refuse(error, first, last, kCrateHelp);
  }
  strip_groups(tree, value, end);
  TokenBuilder path;
  std::string_view text;
  if (value + 1 == end && tree.token(value).kind == TokenKind::Literal) {
    const Token& literal = tree.token(value);
    if (!string_contents(literal.text, text) || !lex_path(text, literal.span, path)) {
      return refuse(error, literal.span, literal.span, kCrateHelp);
    }
  } else if (is_path(tree, value, end)) {
    path.copy(tree, value, end);
  } else {
    return refuse(error, first, last, kCrateHelp);
  }
  if (!out.crate_path.empty()) {
    return refuse(error, first, last, "`crate` is given twice in the varn attributes");
  }
  out.crate_path = path.take();
  return true;
}

// The list of one attribute: its items, the marker and `crate = ...`.
bool read_list(const Tree& tree, TokenRange args, HelperAttribute& out, Error& error) {
  // Split at the commas outside nested groups; the closing delimiter ends
  // the last item.
  const TokenIndex close = args.end;
  size_t others = 0;
  bool marker = false;
  TokenIndex begin = args.begin;
  for (TokenIndex at = begin; at <= close; ++at) {
    const Token& t = tree.token(at);
    if (t.kind == TokenKind::Open) {
      at = TokenIndex(t.partner);
      continue;
    }
    if (at != close && !t.is_punct(',')) continue;
    const Item item{begin, at};
    begin = at + 1;
    if (item.begin == item.end) {
      if (at != close || others > 0 || marker) ++others;  // an empty item, or a list ending in a comma
      continue;
    }
    if (tree.token(item.begin).is_ident("crate")) {
      if (!read_crate_item(tree, item, out, error)) return false;
    } else if (item.end == item.begin + 1 && tree.token(item.begin).is_ident("prove_covariance_manually") &&
               !marker) {
      marker = true;
    } else {
      ++others;
    }
  }
  if (marker && others == 0) out.prove_covariance_manually = true;
  return true;
}

// `packed` or `packed(N)` among the items of a `repr` list.
bool holds_packed(const Tree& tree, TokenRange args) {
  for (TokenIndex at = args.begin; at < args.end; ++at) {
    const Token& t = tree.token(at);
    if (t.is_ident("packed")) return true;
    if (t.kind == TokenKind::Open) at = TokenIndex(t.partner);
  }
  return false;
}

}  // namespace

bool has_path(const Tree& tree, NodeId attribute, std::string_view name) {
  const std::optional<TokenIndex> single = PathView(tree, AttributeView(tree, attribute).path()).single_name();
  return single && tree.token(*single).is_ident(name);
}

bool is_helper_attribute(const Tree& tree, NodeId attribute) { return has_path(tree, attribute, "varn"); }

bool read_helper_attribute(const DeriveInput& input, HelperAttribute& out, Error& error) {
  // The attributes are the item's first children: read in place, with no
  // list made of them.
  const Tree& tree = input.tree();
  for (const Element* e = tree.begin(tree.root); e != tree.end(tree.root) && e->is_node(); ++e) {
    const NodeId attribute = e->as_node();
    if (tree.kind(attribute) != NodeKind::Attribute) break;
    // List form only: `#[varn]` and `#[varn = ...]` hold nothing.
    const std::optional<TokenRange> args = AttributeView(tree, attribute).list_args();
    if (!args) continue;
    if (is_helper_attribute(tree, attribute)) {
      if (!read_list(tree, *args, out, error)) return false;
    } else if (has_path(tree, attribute, "repr") && holds_packed(tree, *args)) {
      out.packed = true;
    }
  }
  return true;
}

}  // namespace varn
