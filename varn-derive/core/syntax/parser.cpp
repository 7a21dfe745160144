// The parser's entry: a whole token stream as one derive input.
#include "syntax/parser.h"

#include "syntax/parser_internal.h"

namespace varn {

Parsed parse_whole(TokenStream tokens, bool (*parse)(Parser&), const char* what) {
  Parsed out;
  out.tree.tokens = std::move(tokens);
  Parser p(out.tree);
  const bool parsed = parse(p);
  if (parsed && !p.at_end()) p.fail_at(p.position(), (std::string("unexpected token after the ") + what).c_str());
  // Every failure records its message; one that did not must not pass.
  if (!parsed && !p.failed()) p.fail_at(p.position(), "internal error: the parse failed without a message");
  if (p.failed()) {
    out.error = p.take_error();
    return out;
  }
  out.tree.root = NodeId{static_cast<uint32_t>(out.tree.nodes.size() - 1)};
  return out;
}

Parsed parse_derive_input(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_derive_input_node, "item");
}

}  // namespace varn
