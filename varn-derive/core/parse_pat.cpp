/*
 * Pattern parsing reports an error here without looking at the tokens.
 */
#include "parser_internal.h"

namespace varn {

bool parse_pattern(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
