// A hash set of names.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace varn {

// Names of type parameters, raw prefix removed: a hash set of the names,
// which point into the input (it outlives the set), asked once for every
// path in every field type.
class IdentSet {
 public:
  void insert(std::string_view name);
  bool contains(std::string_view name) const;

 private:
  // Open addressing over a power-of-two table, at most half full; an empty
  // view is a free slot (no name is empty).
  std::vector<std::string_view> slots_;
  size_t size_ = 0;
};

}  // namespace varn
