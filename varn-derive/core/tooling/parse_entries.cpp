#include "tooling/parse_entries.h"

#include "syntax/parser_internal.h"

namespace varn {

namespace {

bool parse_any_type(Parser& p) { return parse_type_node(p); }
bool parse_any_expression(Parser& p) { return parse_expr(p); }

}  // namespace

std::variant<Tree, Error> parse_type(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_any_type, "type");
}

std::variant<Tree, Error> parse_expression(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_any_expression, "expression");
}

std::variant<Tree, Error> parse_where_predicate(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_where_predicate_node, "predicate");
}

}  // namespace varn
