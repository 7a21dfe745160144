/*
 * Fails in every type context, so parse_type always returns an error.
 */
#include "parser_internal.h"

namespace varn {

bool parse_type_node(Parser& p, TypeContext) { return p.fail("(not written yet)"); }

}  // namespace varn
