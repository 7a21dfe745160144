/*
 * Each entry hands its token stream to parse_whole with the node parser to run and a noun for the
 * piece; the two wrappers give parse_type_node and parse_expr a one-argument form.
 */
#include "tooling/parse_entries.h"

#include "syntax/parser_internal.h"

namespace varn {

namespace {

bool parse_any_type(Parser& p) { return parse_type_node(p); }
bool parse_any_expression(Parser& p) { return parse_expr(p); }

}  // namespace

Parsed parse_type(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_any_type, "type");
}

Parsed parse_expression(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_any_expression, "expression");
}

Parsed parse_where_predicate(TokenStream tokens) {
  return parse_whole(std::move(tokens), parse_where_predicate_node, "predicate");
}

}  // namespace varn
