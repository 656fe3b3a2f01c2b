// kbconsult in-process: exact decimals, answers, the walk of the tree, the
// faults of the files and the answers, and the test vectors.
#include "kbconsult/kbconsult.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "kbconsult/decimal.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbconsult {
namespace {

namespace fs = std::filesystem;

// How a run ended: `code` is the returned status or that of the ProgramExit thrown, and `screen`
// is what had been written by then.
struct Outcome {
  int code = -1;
  std::string screen;
};

// Runs kbconsult on the knowledge base `name` in the directory.
Outcome consult(const fs::path& directory, const std::string& name, Options options,
                const std::string& script = {}) {
  // `options` is a copy, so a test can pass the same Options again or change them between runs.
  options.kbname = (directory / name).string();
  testkit::ScriptedConsole console(script);
  Outcome run;
  try {
    run.code = run_kbconsult(options, console);
  } catch (const console::ProgramExit& stop) {
    run.code = stop.code;
  }
  // Read after the catch, so a run that stopped keeps its error message beside its status.
  run.screen = console.output();
  return run;
}

// Gives each test its own copy of LOAN in a temporary directory, where it can also write answers
// files without touching the examples.
class Example : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/LOAN") + extension),
                    dir.path() / (std::string("LOAN") + extension));
    }
  }
  testkit::TempDir dir;
};

// Equal values compare equal however they are spelled: "0.7", ".7" and "7e-1" all match "0.70",
// and "-0" matches "0.00". 1e400 is beyond the range of a double and still has to compare as
// larger than 99999.99.
TEST(Decimal, ComparesExactly) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"0.70", "0.70", 0},      {"0.7", "0.70", 0},        {".7", "0.70", 0},
      {"7e-1", "0.70", 0},      {"0.6999999", "0.70", -1}, {"0.7000001", "0.70", 1},
      {"-0", "0.00", 0},        {"-0.01", "0.00", -1},     {"-3.00", "-3", 0},
      {"-3.01", "-3.00", -1},   {"20000", "20000.00", 0},  {"19999.99", "20000.00", -1},
      {"1e400", "99999.99", 1}, {"-1e400", "-5.00", -1},   {" 5 ", "5.00", 0},
      {"100", "99.99", 1},      {"0.001", "0.01", -1},     {"+2.5", "2.50", 0},
  };
  for (const Case& c : cases) {
    const auto a = parse_decimal(c.a);
    const auto b = parse_decimal(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare(*a, *b), c.expected) << c.a << " against " << c.b;
  }
  // The whole text has to be a number: blanks at the edges pass, as " 5 " does above, but "1 2"
  // and "1,5" do not, nor does an exponent without digits.
  for (const char* bad :
       {"", "-", ".", "1e", "1e+", "abc", "1,5", "0x10", "inf", "nan", "1 2", "5."}) {
    if (std::string_view(bad) == "5.") {
      EXPECT_TRUE(parse_decimal(bad)) << bad;  // a point without fraction digits is a number
      continue;
    }
    EXPECT_FALSE(parse_decimal(bad)) << bad;
  }
}

// A step is one hundredth and has to carry and borrow: 10.00 goes down to 9.99 and 99.99 up to
// 100.00. Through zero, -0.01 goes up to "0.00" with no sign left. Such neighbours are what the
// vectors show on both sides of a threshold.
TEST(Decimal, StepsByHundredths) {
  struct Case {
    const char* value;
    const char* down;
    const char* up;
  } cases[] = {
      {"0.70", "0.69", "0.71"},     {"0.00", "-0.01", "0.01"},  {"-0.01", "-0.02", "0.00"},
      {"0.01", "0.00", "0.02"},     {"10.00", "9.99", "10.01"}, {"-10.00", "-10.01", "-9.99"},
      {"99.99", "99.98", "100.00"},
  };
  for (const Case& c : cases) {
    const auto value = parse_hundredths(c.value);
    ASSERT_TRUE(value) << c.value;
    EXPECT_EQ(hundredths_text(step(*value, false)), c.down) << c.value;
    EXPECT_EQ(hundredths_text(step(*value, true)), c.up) << c.value;
  }
  // Stricter than parse_decimal, which takes "0.7": with one fraction digit the text is refused.
  EXPECT_FALSE(parse_hundredths("0.7"));
  EXPECT_FALSE(parse_hundredths("x.70"));
}

// The three answers use the three forms: a value by name, a value by number, and a number. 30000
// is below the threshold 50000.00 for a house with a good history, so the conclusion is review,
// the fourth value, and the status 4.
TEST_F(Example, AsksAlongOnePathAndShowsTheConclusionWithItsText) {
  const Outcome run = consult(dir.path(), "LOAN", {}, "house\n1\n30000\n");
  EXPECT_EQ(run.code, 4);
  // The console does not echo what the script types, so the text of the next question follows the
  // prompt on the same line.
  EXPECT_EQ(run.screen,
            "What is the loan for?\n"
            "purpose?\n  1  car\n  2  house\n  3  holiday\n"
            "choose 1 to 3: "
            "The applicant's record of repayments.\n"
            "history?\n  1  good\n  2  poor\n  3  none\n"
            "choose 1 to 3: "
            "The applicant's yearly income.\n"
            "income? enter a number: "
            "decision: review\n  Refer the application to a loan officer.\n");
}

// "boat" is no value and 4 is past the last one; both get the same reason, and the prompt alone is
// repeated. "Holiday" is then taken in spite of its capital, and 2 answers employed with no, which
// concludes refuse and guarantor with status 2.
TEST_F(Example, AWrongAnswerIsAskedAgainWithItsReason) {
  const Outcome run = consult(dir.path(), "LOAN", {}, "boat\n4\nHoliday\n2\n");
  EXPECT_EQ(run.code, 2);
  EXPECT_NE(run.screen.find("choose 1 to 3: not one of 1 to 3 or their names\n"
                            "choose 1 to 3: not one of 1 to 3 or their names\n"
                            "choose 1 to 3: "),
            std::string::npos)
      << run.screen;
  EXPECT_NE(run.screen.find("decision: refuse\n  Refuse the loan.\ndecision: guarantor\n"),
            std::string::npos);

  // A comma makes the text no number. The second try, 20000, equals the threshold 20000.00 and so
  // takes the branch at or above it, to grant.
  const Outcome number = consult(dir.path(), "LOAN", {}, "1\n20,000\n20000\n");
  EXPECT_EQ(number.code, 1);
  EXPECT_NE(number.screen.find("income? enter a number: not a number\nincome? enter a number: "),
            std::string::npos);
}

TEST_F(Example, GivenAnswersAreNotAsked) {
  Options options;
  // With no script, a question would meet the end of the input and the status would be 0, so the 1
  // also shows that nothing was asked.
  options.answers = {"purpose=car", "income=20000"};
  const Outcome run = consult(dir.path(), "LOAN", options);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.screen, "decision: grant\n  Grant the loan.\n");

  // Only what the path needs and has no answer for is asked.
  options.answers = {"income=19999.99", "history=NONE"};
  // The new list replaces the old one, so purpose is asked again and "1" answers it. Income and
  // history are given, "NONE" in capitals included, which leaves "no" for employed.
  const Outcome asked = consult(dir.path(), "LOAN", options, "1\nno\n");
  EXPECT_EQ(asked.code, 2);
  EXPECT_EQ(asked.screen.find("income?"), std::string::npos);
  EXPECT_NE(asked.screen.find("employed?"), std::string::npos);
}

TEST_F(Example, AnswersFileWithComments) {
  // One file mixes both line ends, an empty line, an indented comment, blanks around "=" and a
  // value by its number: employed=2 is no.
  testkit::write_file(dir.path() / "answers",
                      "# holiday\r\npurpose = holiday\n\n  # x\nemployed=2\n");
  Options options;
  options.answer_files = {(dir.path() / "answers").string()};
  const Outcome run = consult(dir.path(), "LOAN", options);
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.screen,
            "decision: refuse\n  Refuse the loan.\ndecision: guarantor\n  Grant the loan with a "
            "guarantor.\n");
}

TEST_F(Example, BadAnswersAreRefusedBeforeAnythingIsAsked) {
  struct Case {
    std::string file;
    std::string message;
  } cases[] = {
      {"purpose=car\nsalary=1\n", "answers line 2: no factor salary in the knowledge base"},
      {"# x\npurpose=boat\n", "answers line 2: boat is not a value of purpose"},
      {"income=lots\n", "answers line 1: lots is not a number"},
      {"purpose\n", "answers line 1: not FACTOR=VALUE"},
      {"decision=grant\n", "answers line 1: no factor decision in the knowledge base"},
  };
  for (const Case& c : cases) {
    testkit::write_file(dir.path() / "answers", c.file);
    Options options;
    options.answer_files = {(dir.path() / "answers").string()};
    // An answer is ready in the script, but the exact screen expected below has no question on it.
    const Outcome run = consult(dir.path(), "LOAN", options, "1\n");
    EXPECT_EQ(run.code, 99) << c.file;
    // Each message begins with the file's name, so joining it to the directory gives the full path
    // followed by the rest of the message.
    EXPECT_EQ(run.screen, "ERROR: " + (dir.path() / c.message).string() + "\npress any key...\n")
        << c.file;
  }
  Options options;
  // Factor names have to match in letter case, unlike value names: "Purpose" is refused although
  // "history=NONE" is accepted above.
  options.answers = {"Purpose=car"};
  const Outcome run = consult(dir.path(), "LOAN", options, "1\n");
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(run.screen.substr(0, run.screen.find('\n')),
            "ERROR: --answer Purpose=car: no factor Purpose in the knowledge base");
  options = {};
  // No file of this name was written, and one that cannot be opened stops the run like a bad
  // answer.
  options.answer_files = {(dir.path() / "none").string()};
  EXPECT_EQ(consult(dir.path(), "LOAN", options).code, 99);
}

TEST_F(Example, TheEndOfTheInputEndsTheConsultationWithStatusZero) {
  // "2" chooses house and the question about history then finds no input. Status 0 cannot be
  // mistaken for a conclusion, since those are numbered from 1.
  const Outcome run = consult(dir.path(), "LOAN", {}, "2\n");
  EXPECT_EQ(run.code, 0);
  EXPECT_NE(run.screen.find("\nconsultation ended: no more answers\n"), std::string::npos);
}

// The node has one threshold, 0.70: below it the result is low (1), at or above it high (2).
TEST(Consultation, AnAnswerAtTheThresholdTakesTheBranchAtOrAbove) {
  testkit::TempDir dir;
  testkit::write_kb(
      dir.path(), "factor ratio\nresult advice = low, high\ntree\n? ratio < 0.70\n  low\n  high\n",
      "DOSE");
  const struct {
    const char* answer;
    int expected;
  } cases[] = {{"0.70", 2}, {"0.7", 2}, {"0.69", 1}, {"0.6999999999", 1}, {"0.71", 2}, {"-1", 1}};
  // The answer is not rounded to the two places of the threshold: 0.6999999999 would become 0.70
  // and conclude high, but it has to give low.
  for (const auto& c : cases) {
    Options options;
    options.answers = {std::string("ratio=") + c.answer};
    EXPECT_EQ(consult(dir.path(), "DOSE", options).code, c.expected) << c.answer;
  }
}

// With x and 15 the path goes above 10.00 and then below 20.00, so the number is tested twice and
// asked once. It ends at "#next & one": the mark is left out on the screen, and the status is 3
// because next is the third value.
TEST(Consultation, FactorsAskedAgainBelowAndSingleBranchNodes) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(),
                    "factor a = x, y\nfactor n\nresult r = one, two, #next\ntree\n"
                    "? a\n  ? n < 10.00\n    ? a\n      one\n      two\n    ? n < 20.00\n"
                    "      #next & one\n      ? a single\n        two\n  ? n single\n    one\n",
                    "T");
  // a is asked once although the path tests it twice; n only once too.
  Outcome run = consult(dir.path(), "T", {}, "1\n15\n");
  EXPECT_EQ(run.code, 3);
  EXPECT_EQ(run.screen, "a?\n  1  x\n  2  y\nchoose 1 to 2: n? enter a number: r: next\nr: one\n");
  // A single-branch node asks its factor as the compiled consultation does.
  run = consult(dir.path(), "T", {}, "y\n5\n");
  // The 5 decides nothing, as the node has a single branch that any number takes; its result, one,
  // has number 1.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.screen.find("n? enter a number: r: one\n"), std::string::npos);
}

// The rule lines are written out here because the tree form could not hold such faults: an unknown
// factor, an unknown value and a threshold with no number.
TEST(Consultation, FaultsOfTheFilesGiveTheReadersMessages) {
  testkit::TempDir dir;
  struct Case {
    const char* description;
    const char* message;
  } cases[] = {
      {"factor a = x\nresult r = one\nrules\nh\nh\nh\nQUESTION: b ??\n one\n",
       "error processing factor b\nERROR: Check .KBM and .RUL files for factor spelling.\n"},
      {"factor a = x\nresult r = one\nrules\nh\nh\nh\nQUESTION: a ??\n---- x: bogus\n",
       "error processing value bogus\nERROR: Check .KBM and .RUL files for value spelling.\n"},
      {"factor n\nresult r = one\nrules\nh\nh\nh\nQUESTION: n ??\n----  <: one\n",
       "ERROR: error in files - can't read a number\n"},
  };
  for (const Case& c : cases) {
    testkit::write_kb(dir.path(), c.description, "F");
    // The tree is read before the first question, so the two scripted answers stay unused and the
    // screen holds nothing but the message.
    const Outcome run = consult(dir.path(), "F", {}, "1\n1\n");
    EXPECT_EQ(run.code, 99) << c.description;
    EXPECT_EQ(run.screen, std::string(c.message) + "press any key...\n") << c.description;
  }
  // Neither file exists, and the message names the .KBM.
  const Outcome missing = consult(dir.path(), "NONE", {});
  EXPECT_EQ(missing.code, 99);
  EXPECT_EQ(missing.screen,
            "ERROR: " + (dir.path() / "NONE.KBM").string() + " file not found\npress any key...\n");
}

TEST_F(Example, VectorsHoldEveryLeafAndEveryThresholdFromBothSides) {
  Options options;
  options.vectors = true;
  const Outcome run = consult(dir.path(), "LOAN", options);
  EXPECT_EQ(run.code, 0);
  // The rows at 20000 from below reach the leaf above it, whose own rows
  // hold them: they come with that leaf's rows.
  const std::string expected =
      "3\tguarantor\tpurpose=car\tincome=19999.99\thistory=good\n"
      "2\trefuse\tpurpose=car\tincome=19999.99\thistory=poor\n"
      "3\tguarantor\tpurpose=car\tincome=19999.99\thistory=none\temployed=yes\n"
      "2\trefuse\tpurpose=car\tincome=19999.99\thistory=none\temployed=no\n"
      "1\tgrant\tpurpose=car\tincome=20000.00\n"
      "1\tgrant\tpurpose=car\tincome=20000.01\n"
      "4\treview\tpurpose=house\thistory=good\tincome=49999.99\n"
      "1\tgrant guarantor\tpurpose=house\thistory=good\tincome=50000.00\n"
      "1\tgrant guarantor\tpurpose=house\thistory=good\tincome=50000.01\n"
      "2\trefuse\tpurpose=house\thistory=poor\n"
      "4\treview\tpurpose=house\thistory=none\n"
      "1\tgrant\tpurpose=holiday\temployed=yes\n"
      "2\trefuse guarantor\tpurpose=holiday\temployed=no\n";
  // The first heading line ends with the path of the temporary directory, so just its beginning
  // can be compared.
  ASSERT_EQ(run.screen.rfind("# test vectors of ", 0), 0u);
  // 14 is the length of "tab-separated\n", the end of the second heading line; the rows start
  // right after it.
  EXPECT_EQ(run.screen.substr(run.screen.find("tab-separated\n") + 14), expected);
}

// Both leaves that conclude two are out of reach, so no row starts with 2. A number already known
// to be below 5.00 is also below 9.00, and a factor answered x cannot be y further down.
TEST(Vectors, ALeafThatNoAnswerReachesHasNoRow) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(),
                    "factor a = x, y\nfactor n\nresult r = one, two, three\ntree\n"
                    "? a\n  ? a\n    one\n    two\n  ? n < 5.00\n    ? n < 9.00\n      three\n"
                    "      two\n    one\n",
                    "U");
  Options options;
  options.vectors = true;
  const Outcome run = consult(dir.path(), "U", options);
  // a=x then a=y below it, and n < 5 then n >= 9, are never reached; the
  // rows at 9 from both sides take the branch of n >= 5, the tree's answer.
  // The rows at 5 from above reach that leaf too, and come with its rows.
  EXPECT_EQ(run.screen.substr(run.screen.find("tab-separated\n") + 14),
            "1\tone\ta=x\n"
            "3\tthree\ta=y\tn=4.99\n"
            "1\tone\ta=y\tn=9.00\n"
            "1\tone\ta=y\tn=8.99\n"
            "1\tone\ta=y\tn=9.01\n"
            "1\tone\ta=y\tn=5.00\n"
            "1\tone\ta=y\tn=5.01\n");
}

// Names that would break a row of fields (a tab, a line feed, "=", a
// backslash, blanks at an edge) are written escaped, and every row replays
// through --answer and through an answers file to its own conclusion.
TEST(Vectors, RowsWithAwkwardNamesReplay) {
  testkit::TempDir dir;
  // The doubled backslashes leave the escapes in the description for write_kb to turn into bytes.
  // The branches v1 to v5 stand for the values in their order: v3 is the name with "=" in it and
  // leads to four.
  testkit::write_kb(dir.path(),
                    "factor a\\x3Db = gr\\x0Aeen, x\\x09y, p=q, b\\\\s, \\x20e\\x20\n"
                    "factor n\\x09m\nresult r = one, two, three, four, five, six\n"
                    "rules\nh\n\nh\nQUESTION: a=b ??\n"
                    "\\xC3\\xC4\\xC4\\xC4 v1: n\\x09m ??\n"
                    "\\xB3    \\xC3\\xC4\\xC4\\xC4 < 2.50: one\n"
                    "\\xB3    \\xC0\\xC4\\xC4\\xC4 >= 2.50: two\n"
                    "\\xC3\\xC4\\xC4\\xC4 v2: three\n"
                    "\\xC3\\xC4\\xC4\\xC4 v3: four\n"
                    "\\xC3\\xC4\\xC4\\xC4 v4: five\n"
                    "\\xC0\\xC4\\xC4\\xC4 v5: six\n",
                    "W");
  Options options;
  options.vectors = true;
  const Outcome vectors = consult(dir.path(), "W", options);
  // An ASSERT, because after a failed run there would be no heading to find and the cut below
  // would make no sense.
  ASSERT_EQ(vectors.code, 0) << vectors.screen;
  const std::string rows = vectors.screen.substr(vectors.screen.find("tab-separated\n") + 14);
  EXPECT_EQ(rows,
            "1\tone\ta\\x3Db=gr\\x0Aeen\tn\\x09m=2.49\n"
            "2\ttwo\ta\\x3Db=gr\\x0Aeen\tn\\x09m=2.50\n"
            "2\ttwo\ta\\x3Db=gr\\x0Aeen\tn\\x09m=2.51\n"
            "3\tthree\ta\\x3Db=x\\x09y\n"
            "4\tfour\ta\\x3Db=p\\x3Dq\n"
            "5\tfive\ta\\x3Db=b\\\\s\n"
            "6\tsix\ta\\x3Db=\\x20e\n");  // trailing blanks are no part of a name
  std::size_t count = 0;
  // Goes from one line feed to the next and stops when there is none left, so the empty text after
  // the last row is not taken for a row.
  for (std::size_t at = 0, end; (end = rows.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string row = rows.substr(at, end - at);
    std::vector<std::string> fields;
    for (std::size_t from = 0, tab;; from = tab + 1) {
      tab = row.find('\t', from);
      // For the last field `tab` is npos and the length far too large; substr cuts it to the end
      // of the row, and the loop leaves after storing it.
      fields.push_back(row.substr(from, tab - from));
      if (tab == std::string::npos) break;
    }
    Options replay;
    // The first two fields are the status and the conclusions; the rest are assignments, still
    // escaped, passed on just as --answer takes them.
    replay.answers.assign(fields.begin() + 2, fields.end());
    const Outcome by_argument = consult(dir.path(), "W", replay);
    EXPECT_EQ(by_argument.code, std::stoi(fields[0])) << row << "\n" << by_argument.screen;
    // No question may appear on the screen: a row has to hold an answer for every factor its path
    // needs.
    EXPECT_EQ(by_argument.screen, "r: " + fields[1] + "\n") << row;
    // One assignment a line. A line feed inside a name is written \x0A, so it cannot end the line
    // early.
    std::string file;
    for (std::size_t i = 2; i < fields.size(); ++i) file += fields[i] + "\r\n";
    testkit::write_file(dir.path() / "answers", file);
    Options from_file;
    from_file.answer_files = {(dir.path() / "answers").string()};
    EXPECT_EQ(consult(dir.path(), "W", from_file).code, std::stoi(fields[0])) << row;
    ++count;
  }
  // Without this count an empty set of rows would skip the loop and the test would pass with
  // nothing replayed.
  EXPECT_EQ(count, 7u);
}

// On a terminal that is not UTF-8 the control bytes of the knowledge base
// show as \xNN; on a file or pipe they stay as they are.
TEST(Consultation, ControlBytesOfTheKnowledgeBaseAreShownOnATerminal) {
  testkit::TempDir dir;
  testkit::write_kb(
      dir.path(),
      "factor q = a\\x1B[2J, b\nresult r = yes, no\n"
      "text q: ask \\x1B]0;t\\x07 now\ntext r = yes: done\\x9B\ntree\n? q\n  yes\n  no\n",
      "T");
  // The same knowledge base and answer run under both displays. On the terminal the byte 1B has to
  // appear as the four characters \x1B, in the question's text, in a value's name and, for 9B, in
  // the text of the conclusion; as bytes they come out unchanged.
  for (const auto display : {console::Display::kTerminal, console::Display::kBytes}) {
    Options options;
    options.kbname = (dir.path() / "T").string();
    // The console is made here instead of through the helper above, because its display has to be
    // set before the run.
    testkit::ScriptedConsole console("1\n");
    console.set_display(display);
    EXPECT_EQ(run_kbconsult(options, console), 1);
    EXPECT_EQ(console.output(),
              display == console::Display::kTerminal
                  ? "ask \\x1B]0;t\\x07 now\nq?\n  1  a\\x1B[2J\n  2  b\nchoose 1 to 2: r: yes\n"
                    "  done\\x9B\n"
                  : "ask \x1B]0;t\x07 now\nq?\n  1  a\x1B[2J\n  2  b\nchoose 1 to 2: r: yes\n"
                    "  done\x9B\n");
  }
}

// Both ways of giving an argument are mixed: as the next word and after "=". In "--answer=b=2" the
// second "=" belongs to the answer, and "x" is ignored because KB is already the name.
TEST(Options, CommandLine) {
  std::string error;
  auto options =
      parse_options({"--answer", "a=1", "--answers=f", "--answer=b=2", "KB", "x"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->answers, (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(options->answer_files, (std::vector<std::string>{"f"}));
  EXPECT_EQ(options->kbname, "KB");
  EXPECT_FALSE(options->vectors);
  EXPECT_TRUE(parse_options({"--vectors"}, error)->vectors);
  // "--" ends the options: a knowledge base may be named like one.
  options = parse_options({"--vectors", "--", "--answer", "x"}, error);
  ASSERT_TRUE(options);
  // After "--" the word "--answer" is a plain name and does not take "x" as its argument, so no
  // answer is recorded.
  EXPECT_EQ(options->kbname, "--answer");
  EXPECT_TRUE(options->answers.empty());
  // A "--" with nothing behind it leaves the name found before it.
  EXPECT_EQ(parse_options({"KB", "--"}, error)->kbname, "KB");

  for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--bogus", "KB"}, "unknown option '--bogus'"},
           {{"KB", "--answer"}, "option '--answer' needs a value"},
           {{"--answers"}, "option '--answers' needs a value"},
       }) {
    // Cleared for each case, since parse_options writes `error` on a fault but does not empty it,
    // and old text would make the next option with a value fail.
    error.clear();
    EXPECT_FALSE(parse_options(args, error));
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace kbconsult
