/*
 * Each parser for generics, where clauses, predicates and bounds fails at once here, so
 * parse_where_predicate returns an error for every input.
 */
#include "parser_internal.h"

namespace varn {

bool parse_generics(Parser& p) { return p.fail("(not written yet)"); }
bool parse_where_clause(Parser& p) { return p.fail("(not written yet)"); }
bool parse_where_predicate_node(Parser& p) { return p.fail("(not written yet)"); }
bool parse_bound_lifetimes(Parser& p) { return p.fail("(not written yet)"); }
bool parse_bounds(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
