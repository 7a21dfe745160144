// The parser's entry: a whole token stream as one derive input.
#include "syntax/parser.h"

#include "syntax/parser_internal.h"

namespace varn {

std::variant<Tree, Error> parse_whole(TokenStream tokens, bool (*parse)(Parser&), const char* what) {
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

std::variant<Tree, Error> parse_derive_input(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_derive_input_node, "item");
}

}  // namespace varn
