#include "helpview/help_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "helpview/piped_text.h"
#include "testkit/temp_dir.h"

namespace helpview {
namespace {

HelpFile help_file(std::string text) {
  return HelpFile(console::TextFileReader::from_memory(std::move(text), "HELP.HLP"));
}

TEST(TrimUpper, BlanksAroundAndLetters) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"intro", "INTRO"},   {"  Intro  ", "INTRO"}, {"mixed Case 12", "MIXED CASE 12"}, {"", ""},
      {"   ", ""},          {"\xE4x", "\xE4X"},  // only a to z change
      {"a-z_{}", "A-Z_{}"}, {"\tx", "\tX"},      // a tab is no blank
  };
  for (const auto& c : cases) EXPECT_EQ(trim_upper(c.text), c.expected) << c.text;
}

TEST(LabelLine, WhatCountsAndTheLabelItCarries) {
  const struct {
    const char* line;
    bool label_line;
    const char* label;
  } cases[] = {
      {"#Intro", true, "INTRO"},
      {"#INTRO  # general introduction", true, "INTRO"},
      {"#  keys  ", true, "KEYS"},
      {"##X", true, "#X"},
      {"##X#comment", true, "#X"},
      {"#a#b#c", true, "A"},
      {"#", true, ""},
      {"# # only a comment", true, ""},
      {"", false, ""},
      {" #not", false, ""},
      {"text", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_label_line(c.line, kLabelMarker), c.label_line) << c.line;
    if (c.label_line) {
      EXPECT_EQ(label_of(c.line), c.label) << c.line;
    }
  }
  EXPECT_TRUE(is_label_line("\xFAwhole", kWholeFileMarker));
  EXPECT_FALSE(is_label_line("#x", kWholeFileMarker));
}

TEST(FindParagraph, LabelsFromTheTop) {
  const std::string file =
      "text before\r\n"       // 1
      "#Intro\r\n"            // 2
      "intro 1\r\n"           // 3
      "#INTRO  # again\r\n"   // 4
      "second intro\r\n"      // 5
      "##X\r\n"               // 6
      "#keys # the keys\r\n"  // 7
      "k\r\n"                 // 8
      "#Last";                // 9, the last line, with no line end
  const struct {
    const char* label;
    std::optional<std::uint64_t> first_line;
  } cases[] = {
      {"INTRO", 3},  // the first of two wins
      {"#X", 7},     // its paragraph is empty: the next line is a label line
      {"KEYS", 8},
      {"LAST", 10},         // the last line: an empty paragraph past the end
      {"X", std::nullopt},  // "##X" carries "#X"
      {"TEXT BEFORE", std::nullopt},
      {"NONE", std::nullopt},
      {"", std::nullopt},  // the file ends in a label line, which carries "LAST"
  };
  for (const auto& c : cases) {
    HelpFile help = help_file(file);
    EXPECT_EQ(find_paragraph(help, c.label), c.first_line) << c.label;
  }
}

TEST(FindParagraph, AnEmptyLabelLineCarriesTheEmptyLabel) {
  HelpFile help = help_file("a\n#  \nb\n");
  EXPECT_EQ(find_paragraph(help, ""), 3u);
}

TEST(FindParagraph, AFileThatEndsOutsideALabelLineGivesTheEmptyLabel) {
  // The search ends at the end of the file with an empty candidate, which
  // an empty label equals: its paragraph is empty, past the last line.
  for (const auto& [text, first_line] :
       {std::pair<std::string, std::uint64_t>{"#A\r\na\r\n", 3}, {"", 1}}) {
    HelpFile help = help_file(text);
    EXPECT_EQ(find_paragraph(help, ""), first_line) << text;
    HelpFile other = help_file(text);
    EXPECT_EQ(find_paragraph(other, "B"), std::nullopt) << text;
  }
}

TEST(FindParagraph, LineEndsOfEveryKind) {
  HelpFile help = help_file("a\rb\nc\r\n#Here\rx\n");
  EXPECT_EQ(find_paragraph(help, "HERE"), 5u);
  EXPECT_EQ(help.read_line(), "x");
}

TEST(FindParagraph, InAnEmptyFileNothingIsFound) {
  HelpFile help = help_file("");
  EXPECT_EQ(find_paragraph(help, "A"), std::nullopt);
}

// The lines that reading the file from its start gives, in order.
std::vector<std::string> all_lines(const std::string& text) {
  auto reader = console::TextFileReader::from_memory(text, "t");
  std::vector<std::string> lines;
  while (!reader->at_end()) lines.push_back(reader->read_line(kMaxLineLength));
  return lines;
}

// The ways a help file is read: from memory, and from a pipe whose text
// goes to a file past a small bound; with the default table of line starts
// and with tables small enough to be thinned again and again.
struct Reading {
  const char* name;
  bool piped;
  std::size_t max_starts;
};
constexpr Reading kReadings[] = {
    {"memory", false, HelpFile::kMaxStarts},
    {"pipe", true, HelpFile::kMaxStarts},
    {"memory, 2 starts", false, 2},
    {"pipe, 5 starts", true, 5},
};

// The help file of `text` read as `reading` says. A pipe's text is taken
// from a file, which reads as a pipe does: once, from its start.
HelpFile help_file(const std::string& text, const Reading& reading, const testkit::TempDir& dir) {
  if (!reading.piped) {
    return HelpFile(lines_of(console::TextFileReader::from_memory(text, "HELP.HLP")),
                    reading.max_starts);
  }
  testkit::write_file(dir.file("piped.txt"), text);
  const int fd = ::open(dir.file("piped.txt").c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return HelpFile(std::make_unique<PipedLines>(std::make_unique<PipedText>(fd, true, "p", 1000)),
                  reading.max_starts);
}

TEST(HelpFile, GoingBackGivesWhatRewindingAndSkippingGives) {
  for (const Reading& reading : kReadings) {
    SCOPED_TRACE(reading.name);
    testkit::TempDir dir;
    std::mt19937 random(11);
    const auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 20; ++round) {
      std::string text;
      const int lines = pick(0, 300);
      for (int n = 1; n <= lines; ++n) {
        text += "line " + std::to_string(n);
        if (pick(0, 20) == 0) text += std::string(static_cast<std::size_t>(pick(150, 450)), 'w');
        const char* ends[] = {"\r\n", "\r", "\n"};
        if (n < lines || pick(0, 1) == 0) text += ends[pick(0, 2)];
      }
      if (pick(0, 4) == 0)
        text +=
            "\x1A"
            "after the end\r\n";
      const std::vector<std::string> expected = all_lines(text);
      const std::uint64_t total = expected.size();
      HelpFile help = help_file(text, reading, dir);
      for (int move = 0; move < 60; ++move) {
        const auto number = static_cast<std::uint64_t>(pick(0, lines + 40));
        std::string line = "untouched";
        std::uint64_t current = help.read_through(number, line);
        ASSERT_EQ(current, std::min(number, total)) << "round " << round << " line " << number;
        ASSERT_EQ(line, current == 0 ? "untouched" : expected[current - 1]) << "round " << round;
        // Reading on from there agrees too.
        for (int more = pick(0, 40); more > 0; --more) {
          const bool end = help.at_end();
          ASSERT_EQ(end, current == total);
          const std::string next = help.read_line();
          if (end) {
            ASSERT_EQ(next, "");
            continue;
          }
          ASSERT_EQ(next, expected[current]) << "round " << round << " after " << current;
          ++current;
        }
      }
    }
  }
}

}  // namespace
}  // namespace helpview
