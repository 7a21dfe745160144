/*
 * Fails for every item, so parse_derive_input always returns an error.
 */
#include "parser_internal.h"

namespace varn {

bool parse_derive_input_node(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
