#include "kbread/rule_file.h"

#include <gtest/gtest.h>

#include "console/program_exit.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"

namespace kbread {
namespace {

constexpr std::string_view kKb = R"(
factor purpose = car, house
factor income
factor #history = good, ABCDEFGHIJKL, new client
factor soil type = clay
result decision = grant, refuse
)";

class RuleReaderTest : public ::testing::Test {
 protected:
  RuleReaderTest()
      : master_(
            MasterFile::from_bytes(testkit::master_bytes(testkit::parse_kb_description(kKb, "K")))),
        file_(console::TextFileReader::from_memory("", "K.RUL")),
        reader_(master_, console_, *file_) {}

  // Reads `line` as the rule line, parses its question and opens a node.
  void open(const std::string& line, int start = kQuestionStart) {
    reader_.set_line(line);
    reader_.parse_question(start);
    reader_.open_node();
  }

  // Runs `body`, which must stop the run through the error stop.
  template <typename Body>
  std::string stopped(Body body) {
    try {
      body();
    } catch (const console::ProgramExit& stop) {
      EXPECT_EQ(stop.code, 99);
      return console_.output();
    }
    ADD_FAILURE() << "no error stop";
    return console_.output();
  }

  MasterFile master_;
  testkit::ScriptedConsole console_;
  std::unique_ptr<console::TextFileReader> file_;
  RuleReader reader_;
};

TEST_F(RuleReaderTest, BranchMarkers) {
  const struct {
    std::string line;
    bool branch;
  } cases[] = {
      {"+--- any : buy", true},
      {"      \xC0: buy", true},
      {"+--- car: buy", false},
      {":buy", false},
      {"a :", true},
      {"x \xC0 :", true},
      {"x \xC0-:", false},
      {"", false},
      {"a b c ??", false},
  };
  for (const auto& c : cases) {
    reader_.set_line(c.line);
    EXPECT_EQ(reader_.is_branch_line(), c.branch) << c.line;
  }
}

// The marks of a line as the grammar has them, by a search for each.
std::string expected_marks(const std::string& line) {
  std::string marks;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] == ':' && (line[i - 1] == ' ' || line[i - 1] == '\xC0')) marks = "branch ";
  }
  if (line.find("??") != std::string::npos) marks += "question ";
  if (line.find('&') != std::string::npos) marks += "continuation";
  return marks;
}

// The marks the reader finds in its rule line.
std::string marks_of(const RuleReader& reader) {
  std::string marks;
  if (reader.is_branch_line()) marks = "branch ";
  if (reader.is_question_line()) marks += "question ";
  if (reader.is_continuation_line()) marks += "continuation";
  return marks;
}

TEST_F(RuleReaderTest, MarksAtEveryPlaceOfTheLine) {
  // Each mark, and near misses, at every position of lines of up to 74
  // bytes, ending right after it or further on.
  const auto marks_of_set = [this](const std::string& line) {
    reader_.set_line(line);
    return marks_of(reader_);
  };
  const std::string pieces[] = {"??", "&", " :", "\xC0:", "?", ":", "? ?", "\xC0 :", "x:", ":?"};
  for (const std::string& mark : pieces) {
    for (std::size_t at = 0; at <= 50; ++at) {
      for (std::size_t after : {0, 1, 7, 20}) {
        const std::string line = std::string(at, 'x') + mark + std::string(after, 'y');
        EXPECT_EQ(marks_of_set(line), expected_marks(line)) << "\"" << line << "\"";
      }
    }
  }
  EXPECT_EQ(marks_of_set(":"), "");
  EXPECT_EQ(marks_of_set(std::string(200, '?')), "question ");
}

TEST_F(RuleReaderTest, ParseQuestionFindsTheNameAfterTheColon) {
  const struct {
    std::string line;
    int start;
    std::string name;
    int factor;
  } cases[] = {
      {"QUESTION: purpose ??", kRootQuestionStart, "purpose     ", 0},
      {":income??", kRootQuestionStart - 1, "income      ", 1},
      {"+--- car:income ??", kQuestionStart, "income      ", 1},
      {"+--- car:     #history??", kQuestionStart, "#history    ", 2},
      // A colon up to position 6 is not the question's colon.
      {"ab:cde: purpose ??", kQuestionStart, "purpose     ", 0},
      {"+--- x: soil type ??", kQuestionStart, "soil type   ", 3},
      // No "?": the name runs to the end of the line; at most 12 characters.
      {"+--- x: income", kQuestionStart, "income      ", 1},
  };
  for (const auto& c : cases) {
    reader_.set_line(c.line);
    reader_.parse_question(c.start);
    EXPECT_EQ(reader_.question().name, c.name) << c.line;
    EXPECT_EQ(reader_.question().factor, c.factor) << c.line;
  }
  EXPECT_EQ(console_.output(), "");
}

TEST_F(RuleReaderTest, ParseQuestionCutsLongNamesBeforeTheLookup) {
  reader_.set_line("+--- x: soil typeXXXXXX ??");
  const std::string out = stopped([&] { reader_.parse_question(kQuestionStart); });
  EXPECT_EQ(out.substr(0, out.find('\n')), "error processing factor soil typeXXX");
}

TEST_F(RuleReaderTest, ParseQuestionWithoutColonGivesAnEmptyName) {
  reader_.set_line("+--- no colon here ??");
  const std::string out = stopped([&] { reader_.parse_question(kQuestionStart); });
  EXPECT_EQ(out,
            "error processing factor \n"
            "ERROR: Check .KBM and .RUL files for factor spelling.\n"
            "press any key...");
}

TEST_F(RuleReaderTest, OpenNodeFillsTheRecord) {
  open("QUESTION: purpose ??", kRootQuestionStart);
  open("+--- car: income ??");
  open("+--- car: #history ??");
  ASSERT_EQ(reader_.node_count(), 3);
  EXPECT_EQ(reader_.node(1).name, "purpose     ");
  EXPECT_TRUE(reader_.node(1).is_choice);
  EXPECT_EQ(reader_.node(1).branch_count, 2);
  EXPECT_EQ(reader_.node(1).entry_offset, 128);
  EXPECT_FALSE(reader_.node(2).is_choice);
  EXPECT_EQ(reader_.node(2).branch_count, 2);
  EXPECT_EQ(reader_.node(3).branch_count, 3);
}

TEST_F(RuleReaderTest, LastWord) {
  const struct {
    std::string line, word;
  } cases[] = {
      {"+--- x: #OTHER", "#OTHER"},
      {"+--- x: good  ", "good"},
      {"+--- x: (good)", ""},
      {"", ""},
      {"     ", ""},
      {"x: ABCDEFGHIJKLMNOP", "ABCDEFGHIJKL"},
      {"a_b9", "a_b9"},
      {"& lilies", "lilies"},
      {"x: caf\xE9", ""},
  };
  for (const auto& c : cases) {
    reader_.set_line(c.line);
    EXPECT_EQ(reader_.last_word(), c.word) << c.line;
  }
}

TEST_F(RuleReaderTest, ThresholdsWithinEachTranslatorsLimits) {
  const std::string pad(130, 'x');
  const struct {
    std::string line;
    ThresholdLimits limits;
    bool ok;
    double value;
  } cases[] = {
      {"+--- < 5000.00: grant", kCThresholdLimits, true, 5000},
      {"+--- < 5000.00 : grant", kCThresholdLimits, false, 0},
      {"+--- < -3: x", kCThresholdLimits, true, -3},
      {"+--- < +2.5e1: x", kCThresholdLimits, true, 25},
      {"+--- < .5: x", kCThresholdLimits, true, 5},  // the point is not part of it
      {"1234< 7: x", kCThresholdLimits, true, 7},    // positions 1 to 5 are not searched
      {"12345< 7: x", kCThresholdLimits, true, 7},
      {"1234567: x", kCThresholdLimits, true, 67},
      {"+--- < 5.: x", kCThresholdLimits, true, 5},
      {"+--- < 1e: x", kCThresholdLimits, false, 0},
      {"+--- < x: y", kCThresholdLimits, false, 0},
      {"+--- < 2.5", kCThresholdLimits, true, 2.5},  // to the end of the line
      {"+--- < -: x", kCThresholdLimits, false, 0},
      {"+--- < 1e999: x", kCThresholdLimits, false, 0},
      // Position 120 ends a Pascal or production-rule number, 150 a C one.
      {std::string(114, ' ') + "123456789: x", kPascalThresholdLimits, true, 123456},
      {std::string(114, ' ') + "123456789: x", kCThresholdLimits, true, 123456789},
      {std::string(114, ' ') + "12345.789: x", kRuleThresholdLimits, true, 12345},
      {std::string(117, ' ') + "1.5e7: x", kRuleThresholdLimits, true, 1.5},
      {std::string(118, ' ') + "1e5: x", kRuleThresholdLimits, false, 0},  // "1e" only
      // A first character beyond the search is no number.
      {std::string(119, ' ') + "7: x", kRuleThresholdLimits, false, 0},
      {std::string(119, ' ') + "7: x", kPascalThresholdLimits, true, 7},
      {std::string(148, ' ') + "75: x", kCThresholdLimits, true, 75},
      {std::string(149, ' ') + "75: x", kCThresholdLimits, false, 0},
      {std::string(129, ' ') + "75: x", kPascalThresholdLimits, true,
       7},  // only its first character
  };
  for (const auto& c : cases) {
    reader_.set_line(c.line);
    testkit::ScriptedConsole quiet;
    RuleReader reader(master_, quiet, *file_);
    reader.set_line(c.line);
    if (c.ok) {
      try {
        EXPECT_DOUBLE_EQ(reader.parse_threshold(c.limits), c.value) << c.line;
      } catch (const console::ProgramExit&) {
        ADD_FAILURE() << "error stop: " << c.line;
      }
    } else {
      try {
        reader.parse_threshold(c.limits);
        ADD_FAILURE() << "no error stop: " << c.line;
      } catch (const console::ProgramExit& stop) {
        EXPECT_EQ(stop.code, 99);
        EXPECT_EQ(quiet.output(), "ERROR: error in files - can't read a number\npress any key...");
      }
    }
  }
}

TEST_F(RuleReaderTest, ReadThresholdLeavesChoiceNodesAlone) {
  open("QUESTION: purpose ??", kRootQuestionStart);
  open("+--- car: income ??");
  reader_.set_line("+--- no number here: x");
  reader_.read_threshold(1, kCThresholdLimits);  // a choice node: nothing happens
  reader_.set_line("+--- < 30.5: x");
  reader_.read_threshold(2, kCThresholdLimits);
  EXPECT_DOUBLE_EQ(reader_.node(2).threshold, 30.5);
}

TEST_F(RuleReaderTest, Identifiers) {
  open("QUESTION: #history ??", kRootQuestionStart);
  open("+--- x: soil type ??");
  EXPECT_EQ(reader_.factor_identifier(1), "history");
  EXPECT_EQ(reader_.factor_identifier(2), "soil");
  EXPECT_EQ(reader_.value_identifier(1, 1), "good");
  EXPECT_EQ(reader_.value_identifier(1, 2), "ABCDEFGHIJKL");  // fills its 12 bytes
  EXPECT_EQ(reader_.value_identifier(1, 3), "new");
}

TEST_F(RuleReaderTest, NestingBeyondTheLimitStops) {
  reader_.check_depth(kMaxNesting);
  EXPECT_EQ(stopped([&] { reader_.check_depth(kMaxNesting + 1); }),
            "ERROR: rule tree nested too deeply\npress any key...");
}

TEST(RuleReaderFile, LinesPastTheEndAreEmptyAndRestartRewinds) {
  const MasterFile master = MasterFile::from_bytes("");
  testkit::ScriptedConsole console;
  auto file = console::TextFileReader::from_memory("one\r\ntwo\nthree", "R.RUL");
  RuleReader reader(master, console, *file);
  const std::string expected[] = {"one", "two", "three", "", ""};
  for (const auto& line : expected) {
    reader.read_rule_line();
    EXPECT_EQ(reader.line(), line);
  }
  reader.restart();
  reader.read_rule_line();
  EXPECT_EQ(reader.line(), "one");
}

TEST(RuleReaderFile, LongLinesAreCutAndTheirRestSkipped) {
  const MasterFile master = MasterFile::from_bytes("");
  testkit::ScriptedConsole console;
  auto file = console::TextFileReader::from_memory(std::string(250, 'a') + "\r\nnext\r\n", "R.RUL");
  RuleReader reader(master, console, *file);
  reader.read_rule_line();
  EXPECT_EQ(reader.line(), std::string(200, 'a'));
  reader.read_rule_line();
  EXPECT_EQ(reader.line(), "next");
}

TEST(RuleReaderFile, MarksOfLinesReadFromTheFileAsTheyAreCut) {
  // A "??" or "&" at every place of a long line read from the file, before
  // the lines after it: found where it stands within the first 200
  // characters, never in the rest that is skipped, nor in the next line.
  const MasterFile master = MasterFile::from_bytes("");
  testkit::ScriptedConsole console;
  for (std::size_t at = 0; at < 240; ++at) {
    for (const std::string mark : {"??", "&"}) {
      std::string line(250, 'x');
      line.replace(at, mark.size(), mark);
      auto file = console::TextFileReader::from_memory(line + "\r\nplain\r\n" + mark, "R.RUL");
      RuleReader reader(master, console, *file);
      const bool seen = at + mark.size() <= kMaxLineLength;
      reader.read_rule_line();
      EXPECT_EQ(reader.is_question_line(), mark == "??" && seen) << mark << " at " << at;
      EXPECT_EQ(reader.is_continuation_line(), mark == "&" && seen) << mark << " at " << at;
      reader.read_rule_line();
      EXPECT_EQ(reader.line(), "plain");
      EXPECT_FALSE(reader.is_question_line() || reader.is_continuation_line()) << at;
      reader.read_rule_line();
      EXPECT_EQ(reader.is_question_line(), mark == "??") << "a last line without its end";
      EXPECT_EQ(reader.is_continuation_line(), mark == "&");
    }
  }
}

TEST(RuleMarks, AMarkAtEveryPlaceOfLinesOfEveryLength) {
  // A "?" or "&" at every place of lines of every length 0-70, among bytes
  // that are near misses (the marks with the high bit set, their
  // neighbours), or none: the fast search and the plain one agree.
  for (const char filler : {'x', '\xBF', '\xA6', '>', '\'', '%', '@'}) {
    for (std::size_t length = 0; length <= 70; ++length) {
      const std::string plain(length, filler);
      EXPECT_FALSE(holds_rule_mark(plain)) << length << " " << int{filler};
      EXPECT_FALSE(holds_rule_mark_plain(plain)) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (const char mark : {'?', '&'}) {
          std::string line = plain;
          line[at] = mark;
          ASSERT_TRUE(holds_rule_mark(line)) << mark << " at " << at << " of " << length;
          ASSERT_TRUE(holds_rule_mark_plain(line)) << mark << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(RuleMarks, LinesReadAndLinesSetHaveTheMarksThatStandInThem) {
  // A mark or a near miss at every place of lines of every length 0-70,
  // among bytes that are near misses too (the marks with the high bit set,
  // their neighbours, a blank), or none: a line read from the file (its
  // marks looked for by the fast search, for a line within the block and
  // for the last one) and the same line set (every mark searched for) both
  // have the marks that stand in it.
  const MasterFile master = MasterFile::from_bytes("");
  testkit::ScriptedConsole console;
  const std::string marks[] = {"", "??", "&", " :", "\xC0:", "?", ":", "x:", "?:", "&&"};
  for (const char filler : {'x', '\xBF', '\xA6', '\xBA', '>', '\'', '%', '@', '9', ';', ' '}) {
    for (std::size_t length = 0; length <= 70; ++length) {
      for (const std::string& mark : marks) {
        for (std::size_t at = 0; at + mark.size() <= length; ++at) {
          std::string line(length, filler);
          line.replace(at, mark.size(), mark);
          const std::string expected = expected_marks(line);
          auto file = console::TextFileReader::from_memory(line + "\r\n" + line, "R.RUL");
          RuleReader reader(master, console, *file);
          reader.read_rule_line();
          ASSERT_EQ(marks_of(reader), expected) << "\"" << line << "\" in the block";
          reader.read_rule_line();
          ASSERT_EQ(marks_of(reader), expected) << "\"" << line << "\" last";
          reader.set_line(line);
          ASSERT_EQ(marks_of(reader), expected) << "\"" << line << "\" set";
          if (mark.empty()) break;
        }
      }
    }
  }
}

TEST(ThresholdField, WhereTheNumberStands) {
  // The same characters that parse_threshold reads and kbdump writes back.
  const struct {
    std::string line;
    ThresholdLimits limits;
    std::string field;
  } cases[] = {
      {"", kCThresholdLimits, ""},
      {"1234", kCThresholdLimits, ""},
      {"12345", kCThresholdLimits, ""},
      {"123456", kCThresholdLimits, "6"},
      {"+--- < 5000.00: grant", kCThresholdLimits, "5000.00"},
      {"+--- < 5000.00 : grant", kCThresholdLimits, "5000.00 "},
      {"+--- < -x: y", kCThresholdLimits, "-x"},
      {"+--- < x: y", kCThresholdLimits, ""},
      {"+--- < 2.5", kCThresholdLimits, "2.5"},
      {std::string(148, ' ') + "75: x", kCThresholdLimits, "75"},
      {std::string(149, ' ') + "75: x", kCThresholdLimits, ""},
      {std::string(148, ' ') + "7" + std::string(5, '5'), kCThresholdLimits, "75"},
      {std::string(118, ' ') + "75: x", kRuleThresholdLimits, "75"},
      {std::string(119, ' ') + "75: x", kRuleThresholdLimits, ""},
      {std::string(119, ' ') + "75: x", kPascalThresholdLimits, "7"},
      {std::string(114, ' ') + "123456789: x", kPascalThresholdLimits, "123456"},
      // Position 149 is the last a Pascal number begins at, as a C one.
      {std::string(148, ' ') + "75: x", kPascalThresholdLimits, "7"},
      {std::string(149, ' ') + "75: x", kPascalThresholdLimits, ""},
      // A sign begins the field and stays in it, a plus as a minus.
      {"+--- < +2.5: x", kCThresholdLimits, "+2.5"},
      {"+--- < +x: y", kCThresholdLimits, "+x"},
  };
  for (const auto& c : cases) EXPECT_EQ(threshold_field(c.line, c.limits), c.field) << c.line;
}

TEST(AskedSetTest, CopiesAreIndependent) {
  AskedSet set;
  EXPECT_TRUE(set.is_set(0));
  EXPECT_TRUE(set.is_set(5000));
  AskedSet child = set;
  child.clear(3);
  child.clear(4000);
  EXPECT_FALSE(child.is_set(3));
  EXPECT_FALSE(child.is_set(4000));
  EXPECT_TRUE(set.is_set(3));
  EXPECT_TRUE(set.is_set(4000));
}

}  // namespace
}  // namespace kbread
