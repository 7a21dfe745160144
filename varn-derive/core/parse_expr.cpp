/*
 * Expression and block parsing both end in an error here, whatever the tokens.
 */
#include "parser_internal.h"

namespace varn {

bool parse_expr(Parser& p, ExprContext) { return p.fail("(not written yet)"); }
bool parse_block(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
