#include "console/line_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Bytes that end no line, of every kind the fast search must pass over:
// text, control bytes of 26 or less and just above, and high bytes (which
// a signed comparison would take for low ones; 13 + 128 and 10 + 128 too).
const std::string kFillers[] = {
    "x",
    std::string("\t\0\x01\x0B\x0C\x0E\x19", 7),
    "\x1B\x7F\x80\x8A\x8D\x9A\xFF",
    std::string("\t\x8D\0x\x19\x1B\xFF\x0B", 8),
};

std::string filled(std::size_t size, const std::string& filler) {
  std::string data;
  while (data.size() < size) data += filler;
  data.resize(size);
  return data;
}

TEST(LineScanner, FindsTheLineEndAtEveryOffsetAroundTheSteps) {
  // A CR, LF or byte 26 at every offset of ranges of sizes around the
  // 64-byte steps, searched from every start before it, or no line end at
  // all: the fast search and the plain one both give its offset (or the
  // size).
  const std::size_t sizes[] = {0, 1, 2, 15, 16, 17, 63, 64, 65, 127, 128, 129, 191, 192, 193, 200};
  for (const std::string& filler : kFillers) {
    for (const std::size_t size : sizes) {
      const std::string plain = filled(size, filler);
      std::string data = plain;
      for (std::size_t from = 0; from <= std::min<std::size_t>(size, 70); ++from) {
        EXPECT_EQ(find_line_end(plain.data(), from, size), size) << size << " from " << from;
        EXPECT_EQ(find_line_end_plain(plain.data(), from, size), size) << size;
        for (const char end : {kCarriageReturn, kLineFeed, kEndOfFile}) {
          for (std::size_t at = from; at < size; ++at) {
            data[at] = end;
            // A second line end further on must not be found first.
            if (at + 1 < size) data[size - 1] = kLineFeed;
            ASSERT_EQ(find_line_end(data.data(), from, size), at)
                << "size " << size << " from " << from << " end " << int{end} << " at " << at;
            ASSERT_EQ(find_line_end_plain(data.data(), from, size), at) << size;
            data[at] = plain[at];
            data[size - 1] = plain[size - 1];
          }
        }
      }
    }
  }
}

TEST(LineScanner, AStartPastEveryLineEndFindsNone) {
  std::string data(130, '\n');
  for (std::size_t from = 0; from <= data.size(); ++from) {
    std::string tail = data;
    for (std::size_t i = from; i < tail.size(); ++i) tail[i] = 'x';
    EXPECT_EQ(find_line_end(tail.data(), from, tail.size()), tail.size()) << from;
  }
}

TEST(LineScanner, WhereTheNextLineBegins) {
  const struct {
    std::string data;
    std::size_t end;
    AfterLineEnd after;
  } cases[] = {
      {"a\r\nb", 1, {3, false, false}},
      {"a\rb", 1, {2, false, false}},
      {"a\r\r", 1, {2, false, false}},
      {"a\nb", 1, {2, false, false}},
      {"a\n\r", 1, {2, false, false}},
      {"a\n", 1, {2, false, false}},
      {"\n\n", 0, {1, false, false}},
      // A CR as the range's last byte: its LF may begin the next range.
      {"a\r", 1, {2, false, true}},
      {"\r", 0, {1, false, true}},
      // A byte 26 ends the text where it stands.
      {"a\x1A\r\n", 1, {1, true, false}},
      {"\x1A", 0, {0, true, false}},
  };
  for (const auto& c : cases) {
    const AfterLineEnd after = after_line_end(c.data.data(), c.end, c.data.size());
    EXPECT_EQ(after.next, c.after.next) << c.data;
    EXPECT_EQ(after.ended, c.after.ended) << c.data;
    EXPECT_EQ(after.line_feed_may_follow, c.after.line_feed_may_follow) << c.data;
  }
}

}  // namespace
}  // namespace console
