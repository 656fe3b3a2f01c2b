#include "kbdiff/diff.h"

#include <gtest/gtest.h>

#include "console/silent_console.h"
#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

namespace kbdiff {
namespace {

const char* const kOld =
    "factor purpose = car, house\nfactor income\nresult decision = grant, refuse\ntree\n"
    "? purpose\n  ? income < 20000\n    refuse\n    grant\n  grant\n";

struct DiffCase {
  const char* name;
  const char* new_description;
  std::vector<std::string> report;
};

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

void PrintTo(const DiffCase& c, std::ostream* os) {
  *os << c.name;
}

class Diffs : public testing::TestWithParam<DiffCase> {};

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

INSTANTIATE_TEST_SUITE_P(Edits, Diffs, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbdiff
