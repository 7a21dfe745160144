#include "syntax/error.h"

#include <atomic>

namespace varn {

uint64_t current_thread_tag() {
  // Counted rather than taken from std::thread::id or an address, which a
  // later thread may reuse.
  static std::atomic<uint64_t> next{0};
  thread_local const uint64_t tag = next.fetch_add(1, std::memory_order_relaxed);
  return tag;
}

}  // namespace varn
