// The parser's entry points: each parses a whole token stream as one thing.
#include "parser.h"

#include "parser_internal.h"

namespace varn {

namespace {

// Runs one node parser over the whole stream; the node it finishes last is
// the outermost one and becomes the root.
template <typename ParseFn>
std::variant<Tree, Error> parse_whole(TokenStream tokens, ParseFn parse, const char* what) {
  Tree tree;
  tree.tokens = std::move(tokens);
  Parser p(tree);
  if (!parse(p)) return p.take_error();
  if (!p.at_end()) {
    p.fail_at(p.position(), std::string("unexpected token after the ") + what);
    return p.take_error();
  }
  tree.root = NodeId{static_cast<uint32_t>(tree.nodes.size() - 1)};
  return tree;
}

}  // namespace

std::variant<Tree, Error> parse_derive_input(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_derive_input_node, "item");
}

std::variant<Tree, Error> parse_where_predicate(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_where_predicate_node, "predicate");
}

std::variant<Tree, Error> parse_type(TokenStream tokens) {
  return parse_whole(std::move(tokens), [](Parser& p) { return parse_type_node(p); }, "type");
}

}  // namespace varn
