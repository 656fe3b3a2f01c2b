#include "kbdesc/conclusions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kbdesc {
namespace {

// Every word of 0 to 12 bytes at every place of lines of 0 to 40 bytes
// (blanks, word bytes and bytes past 127 alike): the key from the word's
// own loads is the key through the buffer.
TEST(ConclusionKey, EveryLengthAtEveryPlaceIsThePlainKey) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) bytes.push_back(static_cast<char>("A z9_#\x80\xff\x01"[i % 9] + i));
  for (std::size_t line = 0; line <= 40; ++line) {
    const std::string_view text(bytes.data(), line);
    for (std::size_t at = 0; at <= line; ++at) {
      for (std::size_t n = 0; n <= kbread::kNameLength && at + n <= line; ++n) {
        const std::string_view word = text.substr(at, n);
        EXPECT_EQ(conclusion_key(word), conclusion_key_plain(word))
            << "line " << line << " at " << at << " length " << n;
      }
    }
  }
}

TEST(Conclusions, HoldsItsValuesAndNothingElse) {
  Conclusions c;
  for (std::string_view value :
       {"yes", "no", "A", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKL", "buy#1"})
    c.add(value);
  c.add("");               // not a word: no value
  c.add("ABCDEFGHIJKLM");  // too long: no value
  struct Case {
    std::string_view word;
    bool held;
  };
  for (const Case& t :
       {Case{"yes", true}, Case{"no", true}, Case{"A", true}, Case{"ABCDEFGH", true},
        Case{"ABCDEFGHI", true}, Case{"ABCDEFGHIJKL", true}, Case{"buy#1", true}, Case{"", false},
        Case{"ye", false}, Case{"yess", false}, Case{"B", false}, Case{"ABCDEFG", false},
        Case{"ABCDEFGHIJ", false}, Case{"ABCDEFGHIJK", false}, Case{"ABCDEFGHIJKLM", false},
        Case{"ABCDEFGHIJKX", false}, Case{"buy#2", false}}) {
    EXPECT_EQ(c.contains(t.word), t.held) << t.word;
  }
}

TEST(Conclusions, AsManyValuesAsAFactorHoldsAreAllFound) {
  // So many keys share slots: each is still found where it was put, and
  // words of the same shape that are no value are not.
  Conclusions c;
  for (std::size_t i = 0; i < kbread::kMaxValues; ++i) c.add("v" + std::to_string(i));
  for (std::size_t i = 0; i < kbread::kMaxValues; ++i) {
    EXPECT_TRUE(c.contains("v" + std::to_string(i))) << i;
    EXPECT_FALSE(c.contains("w" + std::to_string(i))) << i;
  }
}

}  // namespace
}  // namespace kbdesc
