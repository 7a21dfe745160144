// Every input the fuzzers ever broke something with, saved in
// fuzz/regressions/, replayed through the checks of all the fuzz targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_checks.h"

namespace varn {
namespace {

std::vector<std::filesystem::path> regression_inputs() {
  std::vector<std::filesystem::path> files;
  // With the error code, a directory that cannot be opened yields no entries instead of an
  // exception, so the test reports the empty list as its own failure.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(VARN_FUZZ_REGRESSIONS_DIR, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting keeps replays and their failure output in the
  // same order between runs.
  std::sort(files.begin(), files.end());
  return files;
}

std::string read_bytes(const std::filesystem::path& path) {
  // Text mode could translate line endings on some platforms and change the saved input.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzRegressions, EverySavedInputPassesEveryTargetsChecks) {
  const std::vector<std::filesystem::path> files = regression_inputs();
  ASSERT_FALSE(files.empty()) << "no inputs in " << VARN_FUZZ_REGRESSIONS_DIR;
  for (const auto& file : files) {
    const std::string bytes = read_bytes(file);
    // A check reports success as an empty string.
    for (const auto& [target, check] : fuzz::all_checks())
      EXPECT_EQ(check(bytes), "") << target << " check on " << file.filename();
  }
}

}  // namespace
}  // namespace varn
