#include "kbcheck/result_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace kbcheck {
namespace {

// Words of every length a name has and one past it, among them words that
// differ in one byte only, in their length only (a zero byte after a word)
// or share the cache's few places, and the empty word.
const std::string kWords[] = {
    std::string("r\0", 2),
    std::string("r1\0", 3),
    std::string("abcdefgh\0", 9),
    "",
    "r",
    "s",
    "r0",
    "r1",
    "q0",
    "r10",
    "r11",
    "x10",
    "r59",
    "#next0",
    "#next1",
    "a#next0",
    "ab_cd",
    "ab_ce",
    "abcdefgh",
    "abcdefgi",
    "bbcdefgh",
    "abcdefghij",
    "abcdefghijk",
    "abcdefghijkl",
    "bbcdefghijkl",
    "abcdefghijkm",
    "abcdefghijklm",
};

TEST(ResultCache, FindsOnlyTheNumberLastKeptForTheSameWord) {
  // More words than places: some share one.
  std::vector<std::string> words(std::begin(kWords), std::end(kWords));
  for (int v = 0; v < 300; ++v) words.push_back("r" + std::to_string(v));
  std::mt19937 random(7);
  ResultCache cache;
  std::map<std::string, int> kept;  // the plain form: every word's last number
  for (int step = 0; step < 50000; ++step) {
    const std::string& word = words[random() % words.size()];
    SCOPED_TRACE(word);
    if (random() % 2 == 0) {
      const int number = static_cast<int>(random() % 100) - 3;
      cache.keep(word, number);
      kept[word] = number;
      const int* found = cache.find(word);
      if (word.size() > kbread::kNameLength) {
        EXPECT_EQ(found, nullptr);
      } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, number);
      }
      continue;
    }
    const int* found = cache.find(word);
    if (found != nullptr) {
      ASSERT_TRUE(kept.contains(word));
      EXPECT_EQ(*found, kept[word]);
    }
  }
}

TEST(ResultCache, AWordFromALongerTextIsItsBytesOnly) {
  ResultCache cache;
  const std::string line = "   f27v1: r13";
  cache.keep(std::string_view(line).substr(10), 14);
  EXPECT_EQ(cache.find(std::string_view(line).substr(9)), nullptr);
  EXPECT_EQ(cache.find(std::string_view(line).substr(11)), nullptr);
  ASSERT_NE(cache.find("r13"), nullptr);
  EXPECT_EQ(*cache.find("r13"), 14);
  EXPECT_EQ(cache.find("r14"), nullptr);
}

}  // namespace
}  // namespace kbcheck
