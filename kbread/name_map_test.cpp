#include "kbread/name_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kbread {
namespace {

TEST(NameMap, EveryLengthAndEveryBytePositionIsPartOfTheName) {
  NameMap<int> map;
  std::vector<std::string> names;
  // Each length from 0 to 15, and for each a name that differs from the
  // first in only one position, or only by a zero byte added.
  for (std::size_t length = 0; length <= NameMap<int>::kMaxName; ++length) {
    const std::string base(length, 'a');
    names.push_back(base);
    for (std::size_t i = 0; i < length; ++i) {
      std::string other = base;
      other[i] = 'b';
      names.push_back(other);
    }
  }
  names.push_back(std::string("a\0", 2));
  names.push_back(std::string("\0", 1));
  names.push_back("\xff\xfe");
  for (std::size_t i = 0; i < names.size(); ++i) map.insert(names[i], static_cast<int>(i));
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int* found = map.find(names[i]);
    ASSERT_NE(found, nullptr) << i;
    // "a\0" and "a" differ; so do names of the same bytes and lengths.
    EXPECT_EQ(*found, static_cast<int>(i)) << "name " << i << " of " << names[i].size() << " bytes";
  }
  EXPECT_EQ(map.find("c"), nullptr);
  EXPECT_EQ(map.find("aaaaaaaaaaaaaaab"), nullptr);
}

TEST(NameMap, TheFirstValueStaysAndLongNamesAreNotKept) {
  NameMap<int> map;
  EXPECT_EQ(map.find("x"), nullptr);
  map.insert("x", 1);
  map.insert("x", 2);
  EXPECT_EQ(*map.find("x"), 1);
  const std::string long_name(NameMap<int>::kMaxName + 1, 'z');
  map.insert(long_name, 3);
  EXPECT_EQ(map.find(long_name), nullptr);
  // A view into a longer text finds the name it spans.
  const std::string text = "xyz";
  EXPECT_EQ(*map.find(std::string_view(text).substr(0, 1)), 1);
}

}  // namespace
}  // namespace kbread
