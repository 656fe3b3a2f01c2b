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

// Covers a factor with values, one without, a result, a memo and a text, so that each lookup in
// exercise has something to find while the image is intact.
constexpr std::string_view kKb = R"(
factor AGE = young, old
factor INCOME
result ADVICE = buy, sell
memo: memo
text AGE: age
)";

// Exercises every lookup and the text writer on a master image. A lookup
// either stops the run with its report or finds an entry of the names
// area (only MEMO may be passed by), and a name found has its texts
// written as comments without a stop.
void exercise(const MasterFile& master) {
  // The empty name and nosuch are not in the description, so on an intact image they try the stop;
  // on a damaged one they may match by accident, which the checks below allow.
  for (std::string_view name : {"AGE", "INCOME", "ADVICE", "MEMO", "", "nosuch"}) {
    SCOPED_TRACE(std::string("factor \"") + std::string(name) + "\"");
    // A fresh console for each name, so the output compared below belongs to this lookup alone.
    testkit::ScriptedConsole console;
    long offset = -1;
    int factor = -1;
    try {
      factor = find_factor(master, console, name, offset);
    } catch (const console::ProgramExit& stop) {
      EXPECT_EQ(stop.code, 99);
      // MEMO is the one name whose absence must not stop the run.
      EXPECT_NE(name, "MEMO");
      EXPECT_EQ(console.output(), "error processing factor " + std::string(name) +
                                      "\nERROR: Check .KBM and .RUL files for factor "
                                      "spelling.\npress any key...");
      continue;
    }
    EXPECT_EQ(console.output(), "");
    EXPECT_GE(factor, 0);
    EXPECT_LT(factor, master.factor_number_bound());
    EXPECT_EQ(offset, master.entry_offset(factor));
    // An offset beyond the names area means that no entry was found, and there is no name there to
    // read back. Just MEMO may end up like this.
    if (offset > master.names_bound()) {
      EXPECT_EQ(name, "MEMO");
    } else {
      EXPECT_EQ(trim_name(master.name_at(offset)), name);
    }
    // find_value takes the factor's entry offset and moves it to the field of the value it
    // returns, so it gets a copy and offset stays usable for the check.
    long value_offset = offset;
    const int value = find_value(master, console, factor, "no_data", value_offset);
    EXPECT_GE(value, 1);
    // The result may be one past the last value: with two values, 3 is still in range.
    EXPECT_LE(value, master.value_count(factor) + 1);
    EXPECT_EQ(value_offset, value_field(offset, value));

    auto out = console::LineWriter::in_memory();
    TextWriter writer(master, console, *out, kCComments, true);
    writer.write_factor_text(name, 0, 1);
    // The keys are tried whether or not the image has a text for them, and the writer must not
    // report anything.
    for (int key1 = 0; key1 < 40; ++key1) writer.write_text_block(key1, 0, 1);
    EXPECT_EQ(console.output(), "");
    std::string_view lines = out->contents();
    // Each round checks one line and cuts it off together with its two-byte line end. What is left
    // over must be empty, so a last line without its line end fails as well.
    for (std::size_t end; (end = lines.find("\r\n")) != std::string_view::npos;
         lines.remove_prefix(end + 2)) {
      const std::string_view line = lines.substr(0, end);
      EXPECT_TRUE(line.starts_with(" /* ") && line.ends_with(" */")) << line;
    }
    EXPECT_EQ(lines, "");
  }
}

TEST(CorruptMaster, HeaderFieldsPointingAnywhere) {
  const std::string good = testkit::master_bytes(testkit::parse_kb_description(kKb, "K"));
  const std::size_t fields[] = {kNamesOffsetOffset, kNamesSizeOffset, kTextOffsetOffset,
                                kTextSizeOffset, kResultFactorOffset};
  for (std::size_t field : fields) {
    for (int value : {0, 1, 127, 128, 60000, 60001, 65535}) {
      // Each image starts from the intact bytes, so one field is wrong at a time and a failure
      // points at that field: five fields with seven values make 35 images.
      std::string bytes = good;
      testkit::put_word(bytes, field, value);
      exercise(MasterFile::from_bytes(bytes));
    }
  }
}

TEST(CorruptMaster, AllValueCounts255AndAHugeNamesArea) {
  std::string bytes = testkit::master_bytes(testkit::parse_kb_description(kKb, "K"));
  // Each count becomes 255, so the values claimed add up to far more than the file holds.
  for (int i = 0; i < kValueCountEntries; ++i) bytes[kValueCountsOffset + i] = '\xFF';
  testkit::put_word(bytes, kNamesSizeOffset, 65535);
  exercise(MasterFile::from_bytes(bytes));
}

TEST(CorruptMaster, TinyAndRandomFiles) {
  exercise(MasterFile::from_bytes(""));
  exercise(MasterFile::from_bytes("abc"));
  // The seed is fixed and the standard defines the generator's sequence, so a failing file comes
  // back on the next run. The sizes range from 0 to 699 bytes.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(static_cast<std::size_t>(random() % 700), '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    exercise(MasterFile::from_bytes(bytes));
  }
}

// Walks a rule file the way the translators do, depth first.
void walk(RuleReader& reader, int depth) {
  // Comes before any reading, so that deep nesting is stopped by the reader's report and not by an
  // exhausted stack.
  reader.check_depth(depth);
  // Fetched on entry, because the deeper walks open nodes of their own while this one is still in
  // use.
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
  // The node is looked up by its number in each round, so no reference to it has to survive the
  // open_node calls further down.
  for (int k = 1; k <= reader.node(node).branch_count; ++k) {
    if (reader.is_question_line()) {
      reader.parse_question(kQuestionStart);
      reader.open_node();
      walk(reader, depth + 1);
    } else {
      reader.last_word();
      // Reads at least one line and goes on past the continuation lines, which leaves the line of
      // the next branch as the current one.
      do reader.read_rule_line();
      while (reader.is_continuation_line());
    }
  }
}

// The exit code of a walk over the rule text (0 when it completes) and
// what the console shows.
struct Walked {
  int code;
  std::string shown;
};

// The master is intact in each call, so whatever goes wrong comes from the rule text.
Walked walk_rules(const std::string& rules) {
  const MasterFile master =
      MasterFile::from_bytes(testkit::master_bytes(testkit::parse_kb_description(kKb, "K")));
  testkit::ScriptedConsole console;
  auto file = console::TextFileReader::from_memory(rules, "K.RUL");
  RuleReader reader(master, console, *file);
  try {
    // The <= reads one line more than the heading, which makes the root question the current line
    // for parse_question.
    for (int i = 0; i <= kHeadingLines; ++i) reader.read_rule_line();
    reader.parse_question(kRootQuestionStart);
    reader.open_node();
    walk(reader, 1);
  } catch (const console::ProgramExit& stop) {
    // Just the reader's own stop is turned into a result; another exception leaves this function
    // and fails the test.
    return {stop.code, console.output()};
  }
  return {0, console.output()};
}

const std::string kFactorStop =
    "ERROR: Check .KBM and .RUL files for factor spelling.\npress any key...";

TEST(MalformedRules, ClearStopsOrDefinedResults) {
  // Heading lines and a root question that are in order, so the damage in each case starts below
  // the root.
  const std::string head = "h\r\nh\r\nh\r\nQ: AGE ??\r\n";
  const struct {
    const char* what;
    std::string rules;
    int code;
    std::string shown;
  } cases[] = {
      {"empty: an empty name is an unknown factor", "", 99,
       "error processing factor \n" + kFactorStop},
      {"branches end as empty results", head, 0, ""},
      {"no factor name", head + "no colon anywhere ??\r\n", 99,
       "error processing factor \n" + kFactorStop},
      {"a long line", head + std::string(10000, 'x') + "\r\n", 0, ""},
      {"no number", head + "+--- young: INCOME ??\r\nno number\r\n", 99,
       "ERROR: error in files - can't read a number\npress any key..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Walked walked = walk_rules(c.rules);
    EXPECT_EQ(walked.code, c.code);
    // Compared as a whole, so a second report or stray output fails the case even when the code is
    // right.
    EXPECT_EQ(walked.shown, c.shown);
  }
}

// Bytes of every value after the root: the walk ends or stops with one
// report, never anything else.
TEST(MalformedRules, RandomBytesEndOrStopWithOneReport) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    // The text is kept in a std::string with its length, so zero bytes do not cut it short.
    std::string binary;
    std::mt19937 random(seed);
    for (int i = 0; i < 20000; ++i) binary += static_cast<char>(random());
    const Walked walked = walk_rules("h\r\nh\r\nh\r\nQ: AGE ??\r\n" + binary);
    SCOPED_TRACE(seed);
    if (walked.code == 0) {
      EXPECT_EQ(walked.shown, "");
      // A walk that completes has no report to examine.
      continue;
    }
    EXPECT_EQ(walked.code, 99);
    EXPECT_TRUE(walked.shown.ends_with("press any key...")) << walked.shown;
    const std::size_t report = walked.shown.find("ERROR: ");
    EXPECT_NE(report, std::string::npos) << walked.shown;
    // The first and the last place of the marker are the same exactly when it appears once.
    EXPECT_EQ(report, walked.shown.rfind("ERROR: ")) << walked.shown;
  }
}

// Each line asks a question beneath the one before it, so walk would call itself for each of the
// 5000 lines if nothing stopped it. The test checks for a regular stop with code 99 and leaves the
// wording of the report open.
TEST(MalformedRules, DeepNestingStopsBeforeTheStackRunsOut) {
  std::string rules = "h\r\nh\r\nh\r\nQ: AGE ??\r\n";
  for (int i = 0; i < 5000; ++i) rules += "+--- young: AGE ??\r\n";
  const Walked walked = walk_rules(rules);
  EXPECT_EQ(walked.code, 99);
  EXPECT_TRUE(walked.shown.starts_with("ERROR: ")) << walked.shown;
}

}  // namespace
}  // namespace kbread
