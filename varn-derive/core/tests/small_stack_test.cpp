// The inline stack across its inline capacity.
#include <gtest/gtest.h>

#include "syntax/small_stack.h"

namespace varn {
namespace {

TEST(SmallStack, KeepsOrderAcrossTheInlinePart) {
  SmallStack<int, 3> stack;
  EXPECT_TRUE(stack.empty());
  for (int i = 0; i < 7; ++i) {
    stack.push(i);
    EXPECT_EQ(stack.back(), i);
    EXPECT_EQ(stack.size(), static_cast<size_t>(i + 1));
  }
  stack.back() = 60;
  for (int i = 6; i >= 0; --i) {
    EXPECT_EQ(stack.back(), i == 6 ? 60 : i);
    stack.pop();
  }
  EXPECT_TRUE(stack.empty());
  stack.push(9);  // the spilled part is reused from empty
  EXPECT_EQ(stack.back(), 9);
}

}  // namespace
}  // namespace varn
