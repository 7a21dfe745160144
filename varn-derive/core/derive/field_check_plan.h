// Which fields the automatic shape's field check tries, and in what order
// (the check itself: emit_field_check.h). Decided from the analysis alone.
#pragma once

#include <string>

#include "derive/analysis.h"
#include "syntax/syntax_tree.h"

namespace varn {

// What the check does with each field, in the structure's order. It tries
// first the fields whose type does not name `Self`, then those that do:
// when the type is not covariant, a field naming `Self` is not either, and
// the field to report is the one that makes it so.
class FieldCheckPlan {
 public:
  enum Step : char { kSkip, kCheck, kCheckNamingSelf };

  Step step(size_t field) const { return static_cast<Step>(steps_[field]); }
  bool empty() const { return steps_.find_first_not_of(static_cast<char>(kSkip)) == std::string::npos; }
  bool any(Step step) const { return steps_.find(static_cast<char>(step)) != std::string::npos; }

 private:
  friend FieldCheckPlan plan_field_check(const Analysis& a, const Tree& input);
  // One step per field. (A string: compiled already, where a vector of
  // steps would be compiled for this alone.)
  std::string steps_;
};

// Left out, since none of them could be what the compiler reports first:
// fields that do not name the lifetime (also those that reach it only
// through `Self`), fields covariant by their form alone, and fields written
// with the tokens of an earlier field's type, unless a `#[cfg]` stands on
// either. A field holding a macro invocation is checked, whatever the rest
// of its type: the macro's tokens may name the lifetime in any form. No
// field is checked when the bounds name `Self`.
FieldCheckPlan plan_field_check(const Analysis& a, const Tree& input);

}  // namespace varn
