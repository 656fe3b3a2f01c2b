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

// Lines of `length` bytes of `filler`, each ended by `end`, up to `size`
// bytes (the last line end may be cut short: a CR without its LF).
std::string lines_of_length(std::size_t size, std::size_t length, const std::string& filler,
                            const std::string& end) {
  std::string data;
  while (data.size() < size) data += filled(length, filler) + end;
  data.resize(size);
  return data;
}

// Where the line after the line end at `end` begins, as a reader of
// data[0, size) steps.
std::size_t after(const std::string& data, std::size_t end, std::size_t size) {
  return end < size ? after_line_end(data.data(), end, size).next : end;
}

TEST(LineEnds, StepsFromLineToLineAsThePlainSearch) {
  // Lines of every length 0-70 ended by CR, LF, CR LF or byte 26 (which a
  // reader would stop at; here the walk goes on past it), in ranges of
  // every size 0-200 starting at several places of a 64-byte block: each
  // line end the cursor gives, line after line, is the plain search's,
  // and so is its answer past the last one. The two forms walk side by
  // side.
  for (const std::string& filler : {kFillers[0], kFillers[2], kFillers[3]}) {
    for (const std::string end : {"\r", "\n", "\r\n", "\x1A"}) {
      for (std::size_t length = 0; length <= 70; ++length) {
        const std::string all = lines_of_length(200 + 63, length, filler, end);
        for (const std::size_t origin : {0, 1, 17, 63}) {
          for (std::size_t size = origin; size <= origin + 200; ++size) {
            // Line ends past `size` are bytes of another block, not
            // to be found.
            const std::string& data = all;
            LineEnds fast;
            LineEndsPlain plain;
            fast.reset(origin);
            plain.reset(origin);
            for (std::size_t from = origin;;) {
              const std::size_t found = fast.find(data.data(), from, size);
              ASSERT_EQ(found, plain.find(data.data(), from, size))
                  << "length " << length << " end " << int{end[0]} << " origin " << origin
                  << " size " << size << " from " << from;
              ASSERT_EQ(found, find_line_end_plain(data.data(), from, size));
              if (found == size) break;
              from = end == "\x1A" ? found + 1 : after(data, found, size);
            }
          }
        }
      }
    }
  }
}

TEST(LineEnds, AnyStartAfterAnyOther) {
  // A reader moves on past a line end, forward inside a line (a line cut
  // at its limit) and back (a seek): from every start after any other in
  // ranges with line ends of each kind, the cursor finds the plain
  // search's line end.
  for (const std::string end : {"\r", "\n", "\r\n", "\x1A"}) {
    for (const std::size_t length : {0, 5, 42, 63, 64, 65, 130}) {
      for (const std::size_t size : {63, 64, 65, 128, 150, 200}) {
        const std::string data = lines_of_length(size, length, kFillers[3], end);
        for (std::size_t first = 0; first <= size; ++first) {
          for (std::size_t second = 0; second <= size; ++second) {
            LineEnds fast;
            fast.reset();
            fast.find(data.data(), first, size);
            ASSERT_EQ(fast.find(data.data(), second, size),
                      find_line_end_plain(data.data(), second, size))
                << "length " << length << " end " << int{end[0]} << " size " << size << " from "
                << first << " then " << second;
          }
        }
      }
    }
  }
}

TEST(LineEnds, NewBytesAfterAReset) {
  // A block read anew into the same buffer: after reset() the cursor finds
  // the new bytes' line ends, not the old ones', and a CR that ended the
  // old bytes is followed by the new bytes' LF at the range's start.
  std::string data = filled(130, "x");
  data[10] = data[70] = data[129] = kCarriageReturn;
  LineEnds fast;
  fast.reset(2);
  EXPECT_EQ(fast.find(data.data(), 2, data.size()), 10u);
  EXPECT_EQ(fast.find(data.data(), 11, data.size()), 70u);
  EXPECT_EQ(fast.find(data.data(), 71, data.size()), 129u);
  std::string next = filled(130, "y");
  next[2] = kLineFeed;
  next[75] = kEndOfFile;
  data = next;
  for (const std::size_t size : {130, 70, 3}) {
    fast.reset(2);
    EXPECT_EQ(fast.find(data.data(), 2, size), std::min<std::size_t>(2, size));
    EXPECT_EQ(fast.find(data.data(), 3, size), std::min<std::size_t>(75, size)) << size;
  }
}

}  // namespace
}  // namespace console
