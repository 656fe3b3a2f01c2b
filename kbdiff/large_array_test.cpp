#include "kbdiff/large_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kbdiff {
namespace {

// Arrays below, at and above the size taken from the system, grown past
// it, copied and moved: they hold what a std::vector holds.
TEST(LargeArrayTest, HoldsWhatAVectorHolds) {
  constexpr std::size_t kLargeInts = LargeArrayAllocator<int>::kLarge / sizeof(int);
  for (const std::size_t reserved :
       {std::size_t{0}, std::size_t{10}, kLargeInts - 1, kLargeInts, kLargeInts + 1}) {
    for (const std::size_t count : {std::size_t{1}, kLargeInts / 2, kLargeInts + 3}) {
      SCOPED_TRACE(testing::Message() << "reserved " << reserved << ", count " << count);
      LargeArray<int> large;
      std::vector<int> plain;
      large.reserve(reserved);
      for (std::size_t i = 0; i < count; ++i) {
        const int v = static_cast<int>(i * 2654435761u);
        large.push_back(v);
        plain.push_back(v);
      }
      EXPECT_TRUE(std::equal(large.begin(), large.end(), plain.begin(), plain.end()));
      LargeArray<int> copy = large;
      const LargeArray<int> moved = std::move(large);
      EXPECT_TRUE(std::equal(copy.begin(), copy.end(), plain.begin(), plain.end()));
      EXPECT_TRUE(std::equal(moved.begin(), moved.end(), plain.begin(), plain.end()));
      copy.resize(copy.size() + kLargeInts);  // grown from room of either kind
      EXPECT_EQ(copy[count - 1], plain[count - 1]);
      EXPECT_EQ(copy.back(), 0);
    }
  }
}

}  // namespace
}  // namespace kbdiff
