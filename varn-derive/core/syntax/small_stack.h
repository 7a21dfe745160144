// A stack whose first few entries live inline: the walks over a subtree and
// the builder's open groups rarely go deep, and then need no allocation.
#pragma once

#include <cstddef>
#include <vector>

namespace varn {

template <typename T, size_t N>
class SmallStack {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  void push(const T& v) {
    if (size_ < N) {
      inline_[size_] = v;
    } else {
      spill_.push_back(v);
    }
    ++size_;
  }

  void pop() {
    --size_;
    if (size_ >= N) spill_.pop_back();
  }

  T& back() { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }
  const T& back() const { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }

 private:
  T inline_[N];
  std::vector<T> spill_;  // entries N and up
  size_t size_ = 0;
};

}  // namespace varn
