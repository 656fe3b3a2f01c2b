/*
 * Runs the defect finder end to end: a short description becomes a master file and a rule file in
 * a temporary directory, check_kb reads them back, and the report's lines are compared whole, so
 * an extra finding fails a test just as a missing one does. The later tests need no files: they
 * give hand-made findings to report_lines for its JSON form, and hold append_printable to what
 * kbread::printable returns.
 */
#include "kbcheck/checks.h"

#include <gtest/gtest.h>

#include "console/silent_console.h"
#include "kbcheck/kbcheck.h"
#include "kbread/name_clash.h"
#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

namespace kbcheck {
namespace {

struct CheckCase {
  const char* name;
  const char* description;
  std::vector<std::string> report;
};

// A knowledge base without a defect, and one fixture for each kind.
const CheckCase kCases[] = {
    {"NoDefect",
     "factor soil = clay, sand\nfactor rain\nresult advice = cactus, roses, #herbs\ntree\n"
     "? soil\n  ? rain < 30\n    cactus\n    roses\n  ? rain < 10\n    #herbs\n    roses\n",
     {}},
    {"NumericBranchNoAnswerReaches",
     "factor x\nresult r = a, b, c\ntree\n? x < 5\n  ? x < 7\n    a\n    b\n  c\n",
     {"K.RUL:7: unreachable branch: x >= 7.00: no answer reaches it below x >= 7.00 and x < "
      "5.00"}},
    {"ChoiceFactorAskedAgain",
     "factor f = p, q\nresult r = a, b, c\ntree\n? f\n  ? f\n    a\n    b\n  c\n",
     {"K.RUL:7: unreachable branch: f IS q: f is asked again on this path, and its first answer "
      "took another branch"}},
    {"RedundantQuestion",
     "factor f = p, q\nfactor g = s, t\nresult r = a, b\ntree\n? f\n  ? g\n    a\n    a\n  b\n",
     {"K.RUL:5: redundant question: every branch of the question on g concludes a, so the "
      "question can be removed"}},
    // Lists of conclusions are told apart by their values in order, among
    // more lists than the first size of their table holds.
    {"RedundantQuestionOfSeveralConclusions",
     "factor f = p, q\nfactor g = s, t\nresult r = a, b\ntree\n? f\n  ? g\n    a & b\n"
     "    a & b\n  b & a\n",
     {"K.RUL:5: redundant question: every branch of the question on g concludes a & b, so the "
      "question can be removed"}},
    {"RedundantQuestionAmongManyLists",
     "factor h = h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12\nfactor g = s, t\n"
     "result r = a, b, c, d\ntree\n? h\n  a & b\n  a & c\n  a & d\n  b & a\n  b & c\n"
     "  b & d\n  c & a\n  c & b\n  c & d\n  d & a & b\n  d & b\n  ? g\n    d & a & b\n"
     "    d & a & b\n",
     {"K.RUL:28: redundant question: every branch of the question on g concludes d & a & b, so "
      "the question can be removed"}},
    {"NeverConcluded",
     "factor f = p, q\nresult r = a, b, c\ntree\n? f\n  a\n  b\n",
     {"K.KBM: never concluded: the value c of r is concluded by no leaf"}},
    {"NeverAsked",
     "factor f = p, q\nfactor g\nresult r = a, b\ntree\n? f\n  a\n  b\n",
     {"K.KBM: never asked: the factor g is asked by no question"}},
    {"CodeThatWillNotCompile",
     "factor int = p, q\nresult r = a, b\ntree\n? int\n  a\n  b\n",
     {"K.KBM: code that will not compile: C: `int int;` (the factor int): int is a keyword of "
      "C"}},
    {"ThresholdsThatCollapse",
     "factor x\nresult r = a, b, c\ntree\n? x < 5\n  ? x < 5.001\n    a\n    b\n  c\n",
     {"K.RUL:5: thresholds that collapse: x is tested against 5.00 again on this path, so one "
      "side is empty",
      "K.RUL:7: unreachable branch: x >= 5.00: no answer reaches it below x >= 5.00 and x < "
      "5.00"}},
};

// GoogleTest finds this by argument-dependent lookup, so a failure shows the case's name instead
// of a dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// Cuts `dir` off the front of each line, since the temporary directory is not known when the
// expectations are written. `dir` must end with the slash, or "/K.RUL" would be left; a line that
// does not start with it stays as it is.
std::vector<std::string> relative(std::vector<std::string> lines, const std::string& dir) {
  for (std::string& line : lines) {
    if (line.starts_with(dir)) line.erase(0, dir.size());
  }
  return lines;
}

class Checks : public testing::TestWithParam<CheckCase> {};

TEST_P(Checks, FindsTheDefectAndNoOther) {
  const CheckCase& c = GetParam();
  const auto kb = testkit::parse_kb_description(c.description, "K");
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb);
  console::SilentConsole silent;
  const std::string prefix = dir.path().string() + "/";
  // The path has no extension because check_kb adds .KBM and .RUL itself; its last part has to
  // match the name "K" given to the description above. The false asks for plain lines rather than
  // JSON.
  const auto lines = report_lines(check_kb(silent, (dir.path() / "K").string()), false);
  EXPECT_EQ(relative(lines, prefix), c.report);
}

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Checks, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two values of one name: written into the master file, since a
// description refuses them.
TEST(ChecksMaster, DuplicateValue) {
  const auto kb = testkit::parse_kb_description(
      "factor f = clear, rain\nresult r = a, b\ntree\n? f\n  a\n  b\n", "K");
  std::string master = testkit::master_bytes(kb);
  const std::string rain = "rain        ";
  // Both names are padded to 12 bytes, so the replacement moves nothing behind it in the file. If
  // the padded name were not found, replace would throw std::out_of_range and the test would fail.
  master.replace(master.find(rain), rain.size(), "clear       ");
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb);
  // Must follow write_kb, which also writes K.KBM: in the other order the patched bytes would be
  // lost.
  testkit::write_file(dir.path() / "K.KBM", master);
  console::SilentConsole silent;
  const auto lines = report_lines(check_kb(silent, (dir.path() / "K").string()), false);
  // One repeated name gives two findings: check_master compares the values pair by pair first, and
  // looks for name clashes in the generated code after that.
  EXPECT_EQ(relative(lines, dir.path().string() + "/"),
            (std::vector<std::string>{
                "K.KBM: duplicate value: the factor f has two values named clear (1 and 2)",
                "K.KBM: code that will not compile: Pascal: f_clear (the value clear of f) and "
                "f_clear (the value clear of f) are one name in the function (Pascal ignores "
                "letter case)"}));
}

TEST(ChecksReport, JsonHasTheSameFields) {
  const std::vector<Finding> findings = {{"K.RUL", 8, "redundant question", "a \"b\"\x01\x81"},
                                         {"K.KBM", 0, "never asked", "g"}};
  EXPECT_EQ(report_lines(findings, true),
            (std::vector<std::string>{
                "[",
                "  {\"file\": \"K.RUL\", \"line\": 8, \"kind\": \"redundant question\", "
                "\"message\": \"a \\\"b\\\"\\u0001\xC3\xBC\"},",
                "  {\"file\": \"K.KBM\", \"line\": null, \"kind\": \"never asked\", \"message\": "
                "\"g\"}",
                "]"}));
}

}  // namespace
}  // namespace kbcheck

namespace kbcheck {
namespace {

TEST(KbcheckReport, AppendPrintableShowsTextAsPrintableDoes) {
  const std::string cases[] = {"",
                               "plain text: f31 IS f31v2",
                               std::string("nul\0byte", 8),
                               "tab\there, line\r\nend",
                               "\x7f\x80\xb3\xff",
                               "~ and space \x1f"};
  for (const std::string& text : cases) {
    // Starting from text that is already there shows that the function appends and does not
    // overwrite.
    std::string out = "kept ";
    append_printable(out, text);
    EXPECT_EQ(out, "kept " + kbread::printable(text)) << text;
  }
}

}  // namespace
}  // namespace kbcheck
