#include "kbdesc/tree_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "kbread/limits.h"

namespace kbdesc {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Runs `check` on the line's bytes placed twice: between bytes that would
// change the answer if they were taken for the line's (a blank and a word
// byte on each side), and alone in a buffer of the line's size, where a
// sanitizer finds a read of a byte past it.
template <typename Check>
void placed(const std::string& line, Check check) {
  for (const char pad : {' ', 'w'}) {
    const std::string padded = std::string(16, pad) + line + std::string(16, pad);
    check(std::string_view(padded).substr(16, line.size()));
  }
  const auto alone = std::make_unique<char[]>(line.size());
  if (!line.empty()) std::memcpy(alone.get(), line.data(), line.size());
  check(std::string_view(alone.get(), line.size()));
}

TEST(TreeLine, FirstNotBlankPlain) {
  const struct {
    std::string_view line;
    std::size_t first;
  } cases[] = {{"", npos}, {" ", npos},   {"    ", npos}, {"a", 0},
               {"  a", 2}, {"  a  b", 2}, {"\t a", 0},    {" \xA0", 1}};
  for (const auto& c : cases) EXPECT_EQ(first_not_blank_plain(c.line), c.first) << c.line;
}

TEST(TreeLine, FirstNotBlankAsThePlainScanForEveryLengthPositionAndByte) {
  // Lines of every length 0-50 (past both blocks and past the steps of
  // sixteen), blanks up to every position, there every byte value, and
  // after it blanks or other bytes.
  for (std::size_t length = 0; length <= 50; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (int c = 0; c < 256; ++c) {
        for (const char after : {' ', 'x'}) {
          std::string line(length, after);
          line.replace(0, at, at, ' ');
          if (at < length) line[at] = static_cast<char>(c);
          placed(line, [&](std::string_view placed_line) {
            ASSERT_EQ(first_not_blank(placed_line), first_not_blank_plain(line))
                << "length " << length << " at " << at << " byte " << c;
          });
          if (at == length) break;  // no byte to vary
        }
        if (at == length) break;
      }
    }
  }
}

TEST(TreeLine, BranchResultsPlain) {
  static_assert(kbread::kNameLength == 12);
  const struct {
    std::string_view line;
    std::size_t indent;
    std::size_t end;
  } cases[] = {{"", 0, npos},
               {"  ", 2, npos},
               {"  good", 2, 4},
               {"good", 0, 4},
               {"  A_#9", 2, 4},
               {"  ABCDEFGHIJKL", 2, 12},
               {"  ABCDEFGHIJKLM", 2, npos},
               {"  ab & cd", 2, 2},
               {"  ab & cd & ef", 2, 2},
               {"  ab & ABCDEFGHIJKLM", 2, npos},
               {"  ab &", 2, npos},
               {"  ab & ", 2, npos},
               {"  ab &  cd", 2, npos},
               {"  ab && cd", 2, npos},
               {"  ab ", 2, npos},
               {"  ab-cd", 2, npos},
               {"  = ab", 2, npos},
               {"  ab;", 2, npos}};
  for (const auto& c : cases)
    EXPECT_EQ(branch_results_end_plain(c.line, c.indent), c.end) << c.line;
}

TEST(TreeLine, BranchResultsAsThePlainScanForEveryLengthPositionAndByte) {
  // Lines of every length 0-20 (past the eight bytes tested at once and
  // past a name's length), their text beginning at every indent after
  // blanks, word bytes or other bytes; the text word bytes but for one
  // byte of every value at every position, or none.
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t indent = 0; indent <= length; ++indent) {
      const std::size_t size = length - indent;
      for (const char before : {' ', 'a', '&'}) {
        for (std::size_t at = 0; at <= size; ++at) {
          for (int c = 0; c < 256; ++c) {
            std::string line = std::string(indent, before) + std::string(size, 'w');
            if (at < size) line[indent + at] = static_cast<char>(c);
            placed(line, [&](std::string_view placed_line) {
              ASSERT_EQ(branch_results_end(placed_line, indent),
                        branch_results_end_plain(line, indent))
                  << "length " << length << " indent " << indent << " at " << at << " byte " << c;
            });
            if (at == size) break;  // no byte to vary
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kbdesc
