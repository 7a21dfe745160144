/*
 * Path, qualified-self, angle-argument and lifetime parsing all fail here, and an attribute or
 * `pub(in …)` that needs a path fails with them.
 */
#include "parser_internal.h"

namespace varn {

bool parse_path(Parser& p, PathStyle) { return p.fail("(not written yet)"); }
bool parse_qself(Parser& p) { return p.fail("(not written yet)"); }
bool parse_angle_args(Parser& p) { return p.fail("(not written yet)"); }
bool parse_lifetime(Parser& p) { return p.fail("(not written yet)"); }

}  // namespace varn
