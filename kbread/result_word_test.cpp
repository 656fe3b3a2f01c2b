#include "kbread/result_word.h"

#include <gtest/gtest.h>

#include <string>

#include "kbread/limits.h"

namespace kbread {
namespace {

TEST(ResultWord, TheBytesOfAWord) {
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '#';
    EXPECT_EQ(is_result_word_byte(static_cast<unsigned char>(c)), expected) << c;
  }
}

#ifdef __SSE2__
TEST(ResultWord, SixteenBytesAtOnceAsTheTableHasThem) {
  // Every byte in every lane, among blanks and among word bytes.
  for (int c = 0; c < 256; ++c) {
    for (unsigned lane = 0; lane < 16; ++lane) {
      for (const char around : {' ', 'a'}) {
        char bytes[16];
        for (char& b : bytes) b = around;
        bytes[lane] = static_cast<char>(c);
        unsigned expected = 0;
        for (unsigned i = 0; i < 16; ++i) {
          if (is_result_word_byte(static_cast<unsigned char>(bytes[i]))) expected |= 1u << i;
        }
        const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        ASSERT_EQ(result_word_bits(loaded), expected) << "byte " << c << " lane " << lane;
      }
    }
  }
}
#endif

TEST(ResultWord, LastWordOfEveryLengthInLinesOfEveryLength) {
  // A word of every length 0-20 at the end of lines of every length 0-40,
  // after text that ends in a byte of no word (a colon, a high byte, a
  // control byte, a dash), with trailing blanks or not: the fast search
  // and the plain one give the word, cut to a name's length.
  const std::string words = "ABCDEFGHIJKLMNOPQRST";
  static_assert(kNameLength == 12);
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t word = 0; word <= 20 && word <= length; ++word) {
      for (std::size_t blanks = 0; blanks <= 3 && word + blanks <= length; ++blanks) {
        for (const char before : {':', '\xC4', '\x01', '-'}) {
          std::string line;
          const std::size_t text = length - word - blanks;
          for (std::size_t i = 0; i < text; ++i) line += i % 3 == 0 ? 'x' : ' ';
          if (text > 0) line.back() = before;
          // With no text before it, the word is the whole line (less its
          // blanks).
          line += words.substr(0, word);
          line += std::string(blanks, ' ');
          ASSERT_EQ(line.size(), length);
          const std::string expected = words.substr(0, std::min(word, kNameLength));
          ASSERT_EQ(last_word(line), expected)
              << "\"" << line << "\" word " << word << " blanks " << blanks;
          ASSERT_EQ(last_word_plain(line), expected) << "\"" << line << "\"";
        }
      }
    }
  }
}

TEST(ResultWord, AWordGoingBackBeyondTheLastSixteenBytes) {
  // Lines that are all word bytes, or whose word begins before their last
  // 16 bytes: the word's last bytes, cut to a name's length from its start.
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string line(length, 'w');
    EXPECT_EQ(last_word(line), line.substr(0, std::min(length, kNameLength))) << length;
    for (std::size_t blanks = 0; blanks <= 20; ++blanks) {
      const std::string padded = "x: " + line + std::string(blanks, ' ');
      EXPECT_EQ(last_word(padded), last_word_plain(padded)) << length << " " << blanks;
      EXPECT_EQ(last_word(padded), line.substr(0, std::min(length, kNameLength)));
    }
  }
}

TEST(ResultWord, LinesThatEndInNoWord) {
  for (const std::string tail : {"(good)", "caf\xE9", ":", "a-", "x ?", "\xC0"}) {
    for (std::size_t length = 0; length <= 30; ++length) {
      const std::string line = std::string(length, 'x') + " " + tail;
      EXPECT_EQ(last_word(line), "") << line;
      EXPECT_EQ(last_word_plain(line), "") << line;
    }
  }
}

}  // namespace
}  // namespace kbread
