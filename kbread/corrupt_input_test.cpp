// Damaged master files and malformed rule files fed through the reader:
// every result is a clear stop or a defined value, and nothing reads
// outside memory (the suite also runs under AddressSanitizer).
#include <gtest/gtest.h>

#include <random>

#include "console/program_exit.h"
#include "kbread/kbread.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"

namespace kbread {
namespace {

constexpr std::string_view kKb = R"(
factor AGE = young, old
factor INCOME
result ADVICE = buy, sell
memo: memo
text AGE: age
)";

// Exercises every lookup and the text writer on a master image.
void exercise(const MasterFile& master) {
  testkit::ScriptedConsole console;
  auto out = console::LineWriter::in_memory();
  TextWriter writer(master, console, *out, kCComments, true);
  for (std::string_view name : {"AGE", "INCOME", "ADVICE", "MEMO", "", "nosuch"}) {
    try {
      long offset = 0;
      const int factor = find_factor(master, console, name, offset);
      long value_offset = offset;
      find_value(master, console, factor, "no_data", value_offset);
      writer.write_factor_text(name, 0, 1);
      for (int key1 = 0; key1 < 40; ++key1) writer.write_text_block(key1, 0, 1);
    } catch (const console::ProgramExit& stop) {
      EXPECT_EQ(stop.code, 99);
    }
  }
}

TEST(CorruptMaster, HeaderFieldsPointingAnywhere) {
  const std::string good = testkit::master_bytes(testkit::parse_kb_description(kKb, "K"));
  const std::size_t fields[] = {kNamesOffsetOffset, kNamesSizeOffset, kTextOffsetOffset,
                                kTextSizeOffset, kResultFactorOffset};
  for (std::size_t field : fields) {
    for (int value : {0, 1, 127, 128, 60000, 60001, 65535}) {
      std::string bytes = good;
      testkit::put_word(bytes, field, value);
      exercise(MasterFile::from_bytes(bytes));
    }
  }
}

TEST(CorruptMaster, AllValueCounts255AndAHugeNamesArea) {
  std::string bytes = testkit::master_bytes(testkit::parse_kb_description(kKb, "K"));
  for (int i = 0; i < kValueCountEntries; ++i) bytes[kValueCountsOffset + i] = '\xFF';
  testkit::put_word(bytes, kNamesSizeOffset, 65535);
  exercise(MasterFile::from_bytes(bytes));
}

TEST(CorruptMaster, TinyAndRandomFiles) {
  exercise(MasterFile::from_bytes(""));
  exercise(MasterFile::from_bytes("abc"));
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 700), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    exercise(MasterFile::from_bytes(bytes));
  }
}

// Walks a rule file the way the translators do, depth first.
void walk(RuleReader& reader, int depth) {
  reader.check_depth(depth);
  const int node = reader.node_count();
  reader.read_rule_line();
  if (reader.is_branch_line()) {
    if (reader.is_question_line()) {
      reader.parse_question(kQuestionStart);
      reader.open_node();
      walk(reader, depth + 1);
    } else {
      reader.last_word();
      reader.read_rule_line();
    }
    return;
  }
  reader.read_threshold(node, kCThresholdLimits);
  for (int k = 1; k <= reader.node(node).branch_count; ++k) {
    if (reader.is_question_line()) {
      reader.parse_question(kQuestionStart);
      reader.open_node();
      walk(reader, depth + 1);
    } else {
      reader.last_word();
      do reader.read_rule_line();
      while (reader.is_continuation_line());
    }
  }
}

// Returns the exit code of a walk over the rule text (0 when it completes).
int walk_rules(const std::string& rules) {
  const MasterFile master =
      MasterFile::from_bytes(testkit::master_bytes(testkit::parse_kb_description(kKb, "K")));
  testkit::ScriptedConsole console;
  auto file = console::TextFileReader::from_memory(rules, "K.RUL");
  RuleReader reader(master, console, *file);
  try {
    for (int i = 0; i <= kHeadingLines; ++i) reader.read_rule_line();
    reader.parse_question(kRootQuestionStart);
    reader.open_node();
    walk(reader, 1);
  } catch (const console::ProgramExit& stop) {
    return stop.code;
  }
  return 0;
}

TEST(MalformedRules, ClearStopsOrDefinedResults) {
  const std::string head = "h\r\nh\r\nh\r\nQ: AGE ??\r\n";
  EXPECT_EQ(walk_rules(""), 99);                                 // empty name: unknown factor
  EXPECT_EQ(walk_rules(head), 0);                                // branches end as empty results
  EXPECT_EQ(walk_rules(head + "no colon anywhere ??\r\n"), 99);  // no factor name
  EXPECT_EQ(walk_rules(head + std::string(10000, 'x') + "\r\n"), 0);
  EXPECT_EQ(walk_rules(head + "+--- young: INCOME ??\r\nno number\r\n"), 99);
  std::string binary;
  std::mt19937 random(3);
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>(random());
  const int code = walk_rules(head + binary);
  EXPECT_TRUE(code == 0 || code == 99);
}

TEST(MalformedRules, DeepNestingStopsBeforeTheStackRunsOut) {
  std::string rules = "h\r\nh\r\nh\r\nQ: AGE ??\r\n";
  for (int i = 0; i < 5000; ++i) rules += "+--- young: AGE ??\r\n";
  EXPECT_EQ(walk_rules(rules), 99);
}

}  // namespace
}  // namespace kbread
