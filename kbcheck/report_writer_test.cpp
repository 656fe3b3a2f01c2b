#include "kbcheck/report_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "kbcheck/kbcheck.h"

namespace kbcheck {
namespace {

// The plain form: the findings with their messages, one line each.
std::string plain_report(const std::vector<Findings>& all, bool json) {
  std::vector<Finding> list;
  for (const Findings& found : all) {
    for (Finding& f : finding_list(found)) list.push_back(std::move(f));
  }
  std::string text;
  for (const std::string& line : report_lines(list, json)) text += line + "\n";
  return text;
}

// Blocks of 64 KB, which the large case fills several times, and of the
// size a report is written in.
std::string written_report(const std::vector<Findings>& all, bool json, std::size_t block_size) {
  std::string text;
  std::size_t blocks = 0;
  write_findings(
      all, json,
      [&](std::string_view block) {
        EXPECT_FALSE(block.empty());
        text += block;
        ++blocks;
      },
      block_size);
  if (text.size() > block_size) {
    EXPECT_GT(blocks, 1u);
  }
  return text;
}

// Names and texts that a report must show otherwise than they are: control
// bytes, bytes above 127, quotes and backslashes.
Findings awkward(std::string rul) {
  Findings found;
  found.rul = std::move(rul);
  found.texts.names = {"f1", "a\"b\\c", std::string("nul\0x", 5), "\x81\xb3\xff\x7f\t"};
  found.texts.factors = {0, 1, 1, 3};
  found.texts.thresholds = {"5.00", "-1.25", "7.00\x01"};
  found.texts.values = {{}, {"p", "q\x82", "\"r\""}, {}, {"a", "b\x1f"}};
  found.result_factor = 3;
  found.results = {{1}, {2, 1}, {0, 3, -4}};
  found.no_answers = {{.branch = 0, .threshold = 0, .low = 1, .high = 2},
                      {.branch = 1, .threshold = 1, .low = 0, .high = 0}};
  using enum RuleKind;
  found.rules = {
      {4, kCollapse, 3, 2},
      {5, kRedundant, 1, 0},
      {6, kAskedAgain, 1, 1},
      {7, kAskedAgain, 2, 2},
      // A branch beyond the factor's values, shown by its number.
      {8, kAskedAgain, 2, 3},
      {9, kNoAnswer, 0, 0},
      {10, kNoAnswer, 3, 1},
      {11, kRedundant, 2, 1},
      // Conclusions without a value's name.
      {1234567890, kRedundant, 0, 2},
      // The largest line a finding keeps.
      {static_cast<long>(
           std::min<std::int64_t>(std::numeric_limits<long>::max(), (std::int64_t{1} << 55) - 1)),
       kCollapse, 0, 0},
      // Lines the rule file cannot give, shown as a finding about a file.
      {0, kCollapse, 0, 0},
      {-3, kCollapse, 0, 0},
  };
  found.master = {{"K\x01.KBM", 0, "never asked", "the factor g\x81 is asked by no question"},
                  {"K.KBM", 0, "duplicate value", "\"quoted\" \\"}};
  return found;
}

// Findings enough for several blocks, and one text longer than a block.
Findings large() {
  Findings found;
  found.rul = "LARGE.RUL";
  found.texts.names = {"f31"};
  found.texts.factors = {0};
  found.texts.thresholds = {"1.00", std::string(70000, '9') + ".00", "2.00"};
  found.texts.values = {{"v1", "v2", "v3"}};
  found.no_answers = {{.branch = 0, .threshold = 1, .low = 1, .high = 2}};
  for (long line = 1; line < 6000; ++line) {
    found.rules.emplace_back(line, RuleKind::kAskedAgain, 0, static_cast<int>(line % 3));
  }
  found.rules.emplace_back(6000, RuleKind::kNoAnswer, 0, 0);
  found.rules.emplace_back(6001, RuleKind::kAskedAgain, 0, 1);
  return found;
}

Findings no_finding(std::string rul) {
  Findings found;
  found.rul = std::move(rul);
  return found;
}

Findings only_master() {
  Findings found;
  found.rul = "M.RUL";
  found.master = {{"M.KBM", 0, "never concluded", "the value c of r is concluded by no leaf"}};
  return found;
}

struct WriterCase {
  const char* name;
  std::vector<Findings> all;
};

const WriterCase kWriterCases[] = {
    {"NoKnowledgeBase", {}},
    {"NoFinding", {no_finding("K.RUL")}},
    {"AwkwardTexts", {awkward("K.RUL")}},
    {"AwkwardFileName", {awkward("\"K\x01\xe9\".RUL")}},
    {"OnlyMaster", {only_master()}},
    {"SeveralWithAnEmptyOneBetween",
     {awkward("A.RUL"), no_finding("B.RUL"), only_master(), awkward("C.RUL")}},
    {"LastOneEmpty", {only_master(), no_finding("B.RUL")}},
    {"LargerThanABlock", {large(), awkward("K.RUL")}},
};

class WriterAgrees : public testing::TestWithParam<WriterCase> {};

TEST_P(WriterAgrees, WithThePlainReport) {
  for (const bool json : {false, true}) {
    for (const std::size_t block_size : {std::size_t{1} << 16, kReportBlock}) {
      SCOPED_TRACE(std::string(json ? "json" : "text") + " in blocks of " +
                   std::to_string(block_size));
      EXPECT_EQ(written_report(GetParam().all, json, block_size),
                plain_report(GetParam().all, json));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterAgrees, testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kbcheck
