/*
 * Insertion and lookup probe linearly from the name's hash, and both rely on the table keeping
 * free slots, since an empty one is what ends a search.
 */
#include "derive/ident_set.h"

namespace varn {

namespace {

size_t hash_name(std::string_view name) {
  size_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

void IdentSet::insert(std::string_view name) {
  if (name.empty() || contains(name)) return;
  // Grows before the table would pass half full: with 16 slots the ninth name doubles it to 32,
  // and the kept names are reinserted under the new mask.
  if (2 * (size_ + 1) > slots_.size()) {
    std::vector<std::string_view> old(slots_.size() < 8 ? 16 : 2 * slots_.size());
    old.swap(slots_);
    size_ = 0;
    for (std::string_view kept : old)
      if (!kept.empty()) insert(kept);
  }
  const size_t mask = slots_.size() - 1;
  size_t i = hash_name(name) & mask;
  while (!slots_[i].empty()) i = (i + 1) & mask;
  slots_[i] = name;
  ++size_;
}

bool IdentSet::contains(std::string_view name) const {
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash_name(name) & mask; !slots_[i].empty(); i = (i + 1) & mask)
    if (slots_[i] == name) return true;
  return false;
}

}  // namespace varn
