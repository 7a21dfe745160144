/*
 * Makes the derive's own lifetimes and identifier, all at the call-site span; text that is no
 * lifetime ends in a panic, not a user error.
 */
#include "derive/lifetimes.h"

#include "derive/panic.h"

namespace varn {

namespace {

bool is_identifier(std::string_view s) {
  if (s.empty() || !is_ident_start(s[0])) return false;
  for (char c : s)
    if (!is_ident_continue(c)) return false;
  return true;
}

}  // namespace

Lifetime static_lt() { return Lifetime{Ident{"static", false, Span::call_site()}}; }

Lifetime custom_lt(std::string_view text) {
  if (text.size() < 2 || text[0] != '\'') panic("internal error: invalid lifetime text");
  std::string_view name = text.substr(1);
  // `'r#x` gives the name `x` with the raw flag set; a bare `'r#` leaves an empty name, refused
  // below.
  bool raw = name.substr(0, 2) == "r#";
  if (raw) name.remove_prefix(2);
  if (!is_identifier(name)) panic("internal error: invalid lifetime text");
  return Lifetime{Ident{std::string(name), raw, Span::call_site()}};
}

Ident ignored_lifetime_ident() { return Ident{"_does_not_matter", false, Span::call_site()}; }

}  // namespace varn
