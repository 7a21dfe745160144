// The corpus of real type definitions the tests read: the folder the
// VARN_CORPUS environment variable names, else the repository's sample.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varn::testing {

inline std::filesystem::path corpus_dir() {
  const char* chosen = std::getenv("VARN_CORPUS");
  return chosen && *chosen ? std::filesystem::path(chosen) : std::filesystem::path(VARN_CORPUS_DIR);
}

// The folder's definitions (it also holds an index and a README), in order.
inline std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(corpus_dir(), ec))
    if (entry.path().extension() == ".rs") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace varn::testing
