/*
 * Writes small knowledge bases into a temporary directory, compares them and checks the whole
 * report, or the message and exit code of a run that a faulty file stops. The edits in the table
 * are each compared with one old knowledge base, while the other tests build their own pairs or
 * patch the written bytes. Comparisons go through diff_files, which takes the joint form, and two
 * tests also call diff_rules to hold the plain form to the same outcome. Files are patched after
 * write_kb and before the first reader opens them, since the patches start from what it wrote.
 */
#include "kbdiff/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "console/silent_console.h"
#include "kbread/error_stop.h"
#include "testkit/kb_builder.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbdiff {
namespace {

// Answers are indented under their question in order: for a choice, one per value as declared; for
// a threshold, first the one where the condition holds. So a car with income 19999.99 is refused,
// one with 20000.00 granted, and a house is granted without asking income.
const char* const kOld =
    "factor purpose = car, house\nfactor income\nresult decision = grant, refuse\ntree\n"
    "? purpose\n  ? income < 20000\n    refuse\n    grant\n  grant\n";

// One edit of kOld and the report it must give; an empty report means that no difference may be
// shown.
struct DiffCase {
  const char* name;
  const char* new_description;
  std::vector<std::string> report;
};

// A region covers just the answers whose conclusion changes. Moving the threshold from 20000 to
// 25000 leaves incomes below 20000 refused and those from 25000 granted, so only the span between
// is reported, with its lower bound as the example. The added value boat gives a change line but
// no region, although its leaf is new: the old tree has no conclusion for it to differ from.
const DiffCase kCases[] = {
    {"RebuiltWithoutAnEdit", kOld, {}},
    {"OneLeafChanged",
     "factor purpose = car, house\nfactor income\nresult decision = grant, refuse\ntree\n"
     "? purpose\n  ? income < 20000\n    refuse\n    grant\n  refuse\n",
     {"purpose IS house: for example purpose=house: grant becomes refuse"}},
    {"OneThresholdChanged",
     "factor purpose = car, house\nfactor income\nresult decision = grant, refuse\ntree\n"
     "? purpose\n  ? income < 25000\n    refuse\n    grant\n  grant\n",
     {"purpose IS car, income >= 20000.00, income < 25000.00: for example purpose=car "
      "income=20000.00: grant becomes refuse"}},
    {"AFactorAddedAndAsked",
     "factor purpose = car, house\nfactor income\nfactor history = good, poor\n"
     "result decision = grant, refuse\ntree\n"
     "? purpose\n  ? income < 20000\n    refuse\n    grant\n  ? history\n    grant\n    refuse\n",
     {"factor added: history",
      "purpose IS house, history IS poor: for example purpose=house history=poor: grant becomes "
      "refuse"}},
    {"AValueAdded",
     "factor purpose = car, house, boat\nfactor income\nresult decision = grant, refuse\ntree\n"
     "? purpose\n  ? income < 20000\n    refuse\n    grant\n  grant\n  refuse\n",
     {"value added: purpose = boat"}},
};

// Three of the four answers of two choice factors get the same change: two
// regions, not one that would hold the fourth.
TEST(Merging, OnlyWhereTheSameChangeHolds) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(),
                    "factor f = a, b\nfactor g = c, d\nresult r = x, y\ntree\n? f\n  x\n  x\n",
                    "OLD");
  // For f=a both answers of g turn x into y and join as "c or d". For f=b the answer g=d keeps x,
  // so joining across f would either claim that answer or lose g=d under f=a.
  testkit::write_kb(dir.path(),
                    "factor f = a, b\nfactor g = c, d\nresult r = x, y\ntree\n? f\n  ? g\n    y\n"
                    "    y\n  ? g\n    y\n    x\n",
                    "NEW");
  console::SilentConsole silent;
  EXPECT_EQ(
      report_lines(diff_files(silent, (dir.path() / "OLD").string(), (dir.path() / "NEW").string()),
                   false),
      (std::vector<std::string>{
          "f IS a, g IS c or d: for example f=a g=c: x becomes y",
          "f IS b, g IS c: for example f=b g=c: x becomes y",
      }));
}

// Result names are told apart by all their bytes: names that share their
// first or last eight bytes, or differ in length alone, are not taken for
// one another. Each pair of names changes places in the new tree.
TEST(ResultNames, AreToldApartByEveryByte) {
  // Neighbours form the pairs that change places, so the number of names must stay even. In turn
  // the pairs differ in length, in the last byte, in the first byte of eight, in the first of
  // twelve, in the last of twelve, and in length beyond eight bytes.
  const std::vector<std::string> names = {
      "r1",           "r11",          "abc",          "abd",          "abcdefgh",    "bbcdefgh",
      "abcdefghijkl", "bbcdefghijkl", "abcdefghijkl", "abcdefghijkm", "abcdefghijk", "abcdefghij"};
  std::string head = "factor f = ";
  std::string result = "result r = ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    head += (i == 0 ? "v" : ", v") + std::to_string(i + 1);
    // Declares a result only at its first appearance: the search covers the names before i and
    // returns the end of that range when there is none. "abcdefghijkl" stands at 6 and again at 8,
    // and is skipped the second time.
    if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i), names[i]) ==
        names.begin() + static_cast<std::ptrdiff_t>(i)) {
      result += (i == 0 ? "" : ", ") + names[i];
    }
  }
  // Flipping the lowest bit of the index swaps neighbours: 0 with 1, 2 with 3. Leaf i belongs to
  // value v(i + 1).
  const auto kb = [&](bool swapped) {
    std::string text = head + "\n" + result + "\ntree\n? f\n";
    for (std::size_t i = 0; i < names.size(); ++i) text += "  " + names[swapped ? i ^ 1 : i] + "\n";
    return text;
  };
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb(false), "OLD");
  testkit::write_kb(dir.path(), kb(true), "NEW");
  std::vector<std::string> expected;
  // One line per value: no two values share both the old and the new result, so none of the
  // regions may be merged, not even the two that start from "abcdefghijkl".
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string v = "v" + std::to_string(i + 1);
    expected.push_back("f IS " + v + ": for example f=" + v + ": " + names[i] + " becomes " +
                       names[i ^ 1]);
  }
  console::SilentConsole silent;
  EXPECT_EQ(
      report_lines(diff_files(silent, (dir.path() / "OLD").string(), (dir.path() / "NEW").string()),
                   false),
      expected);
}

// Binary mode keeps the carriage returns, which the search for the end of the heading line relies
// on.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before anything reads it.
void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What a run stops with: the console's text and the exit code.
struct Stop {
  std::string text;
  // Stays 0 when the run ends without an error stop.
  int code = 0;
  bool operator==(const Stop&) const = default;
};

// Each run gets a fresh console, read after the catch so that the text written before the stop is
// included. Only ErrorStopped is caught; another exception fails the test.
template <typename Run>
Stop stop_of(const Run& run) {
  testkit::ScriptedConsole console;
  Stop stop;
  try {
    run(console);
  } catch (const kbread::ErrorStopped& stopped) {
    stop.code = stopped.code;
  }
  stop.text = console.output();
  return stop;
}

// A fault of the files gives the reader's message and 99 however much of
// the rule files the two knowledge bases have in common: as when each file
// is read whole.
TEST(Faults, StopAsWhenEachFileIsReadWhole) {
  struct Case {
    const char* name;
    const char* old_kb;
    const char* new_kb;
    bool bad_old;                       // OLD.RUL ends in an unknown result
    bool bad_new;                       // NEW.RUL: OLD.RUL so far, then a line unknown result
    const char* new_heading = nullptr;  // NEW.RUL's first line, if not OLD.RUL's
  };
  const Case cases[] = {
      {"TheSameFile", "OLD", "OLD", true, false},
      {"ACopy", "OLD", "NEW", true, true},
      {"TheNewFileAfterTheBytesInCommon", "OLD", "NEW", false, true},
      {"TheOldFileBeforeTheNewOnes", "OLD", "NEW", true, false},
      {"TheNewFileAfterAnotherHeading", "OLD", "NEW", false, true, "Rules induced for NEWER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempDir dir;
    testkit::write_kb(dir.path(), kOld, "OLD");
    testkit::write_kb(dir.path(), kOld, "NEW");
    const std::string rules = file_text(dir.path() / "OLD.RUL");
    // The last line's result, "grant", made unknown.
    std::string bad = rules;
    // Both words have five letters, so the file keeps its size and differs in this one place.
    bad.replace(bad.rfind("grant"), 5, "grunt");
    if (c.bad_old) write_file(dir.path() / "OLD.RUL", bad);
    std::string new_rules = c.bad_new ? bad : rules;
    // Replaces the heading up to its carriage return; the line ending and all the rules after it
    // stay as they were.
    if (c.new_heading != nullptr) new_rules.replace(0, new_rules.find('\r'), c.new_heading);
    write_file(dir.path() / "NEW.RUL", new_rules);
    const auto path = [&](const char* kb) { return (dir.path() / kb).string(); };
    const Stop joint = stop_of(
        [&](console::Console& console) { diff_files(console, path(c.old_kb), path(c.new_kb)); });
    // The reference run: with joint off, each rule file is read whole, whatever the two have in
    // common.
    const Stop plain = stop_of([&](console::Console& console) {
      const auto old_master = kbread::MasterFile::load(console, path(c.old_kb) + ".KBM");
      const auto new_master = kbread::MasterFile::load(console, path(c.new_kb) + ".KBM");
      const auto old_rules = console::TextFileReader::open(path(c.old_kb) + ".RUL");
      const auto new_rules = console::TextFileReader::open(path(c.new_kb) + ".RUL");
      diff_rules(console, old_master, *old_rules, new_master, *new_rules, Method{.joint = false});
    });
    // Checked apart from the comparison below, which two runs that both missed the fault would
    // also pass.
    EXPECT_EQ(joint.code, 99);
    EXPECT_NE(joint.text.find("ERROR: "), std::string::npos) << joint.text;
    EXPECT_EQ(joint, plain);
  }
}

// A knowledge base with two values of one name: against itself, a copy
// or one whose second value of that name concludes otherwise, the values
// pair by their place among those of their name, so that the same tree
// shows no difference in either form and an edit shows just its branch.
TEST(ValueNamedTwice, PairsTheValuesOfOneNameInTheirOrder) {
  const auto kb = testkit::parse_kb_description(
      "factor f = clear, rain\nresult r = a, b\ntree\n? f\n  a\n  b\n", "OLD");
  std::string master = testkit::master_bytes(kb);
  const std::string rain = "rain        ";
  // Both names are padded to 12 bytes, so nothing after them in the master file moves.
  master.replace(master.find(rain), rain.size(), "clear       ");
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb);
  write_file(dir.path() / "OLD.KBM", master);
  write_file(dir.path() / "NEW.KBM", master);
  write_file(dir.path() / "NEW.RUL", file_text(dir.path() / "OLD.RUL"));
  std::string edited = file_text(dir.path() / "OLD.RUL");
  // Turns the last conclusion b into a, which changes the branch of the second "clear" only.
  const std::size_t last = edited.rfind(": b");
  ASSERT_NE(last, std::string::npos);
  edited.replace(last, 3, ": a");
  write_file(dir.path() / "EDIT.KBM", master);
  write_file(dir.path() / "EDIT.RUL", edited);
  const auto path = [&](const char* kb_name) { return (dir.path() / kb_name).string(); };
  console::SilentConsole silent;
  const auto old_master = kbread::MasterFile::load(silent, path("OLD.KBM"));
  for (const bool joint : {false, true}) {
    SCOPED_TRACE(joint ? "joint" : "plain");
    // Comparing a file with itself still takes two readers, each at its first line, and new ones
    // for each form because a run reads them on.
    const auto old_rules = console::TextFileReader::open(path("OLD.RUL"));
    const auto again = console::TextFileReader::open(path("OLD.RUL"));
    EXPECT_EQ(report_lines(diff_rules(silent, old_master, *old_rules, old_master, *again,
                                      Method{.joint = joint}),
                           false),
              std::vector<std::string>{});
  }
  // Here diff_files works out the bytes in common itself, whereas the loop above left Method's
  // common at its default.
  for (const char* other : {"OLD", "NEW"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(report_lines(diff_files(silent, path("OLD"), path(other)), false),
              std::vector<std::string>{});
  }
  const auto edit = report_lines(diff_files(silent, path("OLD"), path("EDIT")), false);
  ASSERT_EQ(edit.size(), 1u);
  EXPECT_NE(edit[0].find("b becomes a"), std::string::npos) << edit[0];
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DiffCase; failures then show the case's name.
void PrintTo(const DiffCase& c, std::ostream* os) {
  *os << c.name;
}

class Diffs : public testing::TestWithParam<DiffCase> {};

// Compares the full list in order, so a surplus, missing or misplaced line fails as well.
TEST_P(Diffs, WritesExactlyTheChangedRegions) {
  const DiffCase& c = GetParam();
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kOld, "OLD");
  testkit::write_kb(dir.path(), c.new_description, "NEW");
  console::SilentConsole silent;
  EXPECT_EQ(
      report_lines(diff_files(silent, (dir.path() / "OLD").string(), (dir.path() / "NEW").string()),
                   false),
      c.report);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Edits, Diffs, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbdiff
