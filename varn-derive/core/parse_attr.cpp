#include "parser_internal.h"

namespace varn {

bool parse_outer_attributes(Parser& p) { return p.fail("(not written yet)"); }
bool parse_visibility(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
