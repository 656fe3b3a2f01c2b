// The description's leaf lines put together in one copy against the same
// lines written piece by piece.
#include "kbdump/leaf_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kbdump {
namespace {

// Words of every length up to a name's, and one longer (cut where it is
// kept); each of different bytes, so that one left behind shows.
std::string word_of(std::size_t length, std::size_t which) {
  static constexpr std::string_view kBytes =
      "abcdefghijklmnopqrstuvwxyz0123456789_#ABCDEFGHIJKLMNOPQ";
  std::string word;
  for (std::size_t i = 0; i < length; ++i) word += kBytes[(which * 7 + i) % kBytes.size()];
  return word;
}

struct Leaf {
  std::size_t margin;
  std::vector<std::string> words;
};

// Every margin from none to beyond the kept line's, with leaves of one to
// four words of each length 0-13 (the word of 13 cut to 12), in an order
// that leaves a longer line before a shorter one; leaves of many words,
// which go on beyond the kept line.
std::vector<Leaf> leaves() {
  std::vector<Leaf> all;
  for (std::size_t margin = 0; margin <= LeafLines::kMaxMargin + 3; ++margin) {
    for (std::size_t n = 14; n-- > 0;) all.push_back({margin, {word_of(n, margin)}});
  }
  for (const std::size_t margin :
       {std::size_t{0}, std::size_t{1}, std::size_t{10}, LeafLines::kMaxMargin - 1,
        LeafLines::kMaxMargin, LeafLines::kMaxMargin + 1}) {
    for (std::size_t a = 0; a <= 13; ++a) {
      for (std::size_t b = 14; b-- > 0;) {
        all.push_back({margin, {word_of(a, 1), word_of(b, 2)}});
        for (std::size_t c = 0; c <= 13; ++c)
          all.push_back({margin, {word_of(b, 3), word_of(a, 4), word_of(c, 5)}});
        all.push_back({margin, {word_of(a, 6), word_of(b, 7), word_of(a, 8), word_of(b, 9)}});
      }
    }
    for (std::size_t count = 5; count <= 12; ++count) {
      Leaf leaf{margin, {}};
      for (std::size_t i = 0; i < count; ++i)
        leaf.words.push_back(word_of((i * 5 + count) % 14, i));
      all.push_back(leaf);
    }
  }
  return all;
}

TEST(LeafLines, WritesEachLeafAsThePlainLines) {
  const std::vector<Leaf> cases = leaves();
  for (const std::string_view end : {"\r\n", "\n", "", "<end>"}) {
    const auto fast = console::LineWriter::in_memory();
    const auto plain = console::LineWriter::in_memory();
    fast->set_line_end(end);
    plain->set_line_end(end);
    // Something before the tree, as a description has it.
    fast->line("tree");
    plain->line("tree");
    LeafLines lines(*fast);
    for (const Leaf& leaf : cases) {
      Results words;
      for (const std::string& word : leaf.words) words.add(word);
      const std::size_t before = fast->contents().size();
      lines.begin(leaf.margin);
      for (const std::string& word : leaf.words) lines.word(word);
      lines.end();
      write_leaf_plain(*plain, leaf.margin, words);
      ASSERT_EQ(fast->contents().substr(before), plain->contents().substr(before))
          << "margin " << leaf.margin << ", " << leaf.words.size() << " words, line end of "
          << end.size();
    }
    EXPECT_EQ(fast->contents(), plain->contents());
  }
}

TEST(LeafLines, WritesTheResultsOfALeafInOrder) {
  const auto out = console::LineWriter::in_memory();
  out->set_line_end("\r\n");
  LeafLines lines(*out);
  const std::vector<std::pair<std::size_t, std::vector<std::string>>> leaves = {
      {4, {"r13"}},
      {2, {"r7", "r36", "r43"}},
      {0, {""}},
      {6, {"buyABCDEFGHI", ""}},
      {2, {"#next1"}}};
  for (const auto& [margin, list] : leaves) {
    lines.begin(margin);
    for (const std::string& word : list) lines.word(word);
    lines.end();
  }
  EXPECT_EQ(out->contents(),
            "    r13\r\n  r7 & r36 & r43\r\n-\r\n      buyABCDEFGHI & -\r\n  #next1\r\n");
}

}  // namespace
}  // namespace kbdump
