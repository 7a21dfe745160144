// What every fuzz target does with an input: run one check and turn a broken
// invariant into a crash, so that libFuzzer reports it and saves the input.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

namespace varn::fuzz {

inline int run_check(Check check, const uint8_t* data, size_t size) {
  std::string problem = check(std::string_view(reinterpret_cast<const char*>(data), size));
  if (problem.empty()) return 0;
  std::fprintf(stderr, "broken invariant: %s\n", problem.c_str());
  std::abort();
}

}  // namespace varn::fuzz
