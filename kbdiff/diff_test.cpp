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
