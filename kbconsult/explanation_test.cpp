// kbconsult's explanations on the LOAN example: "why" at a question, the
// path after the conclusions (--explain), the fewest changes for another
// conclusion (--why-not) and the script form of both.
#include "kbconsult/explanation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "kbconsult/kbconsult.h"
#include "testkit/run_program.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbconsult {
namespace {

namespace fs = std::filesystem;

// One consultation of LOAN. `args` go through parse_options, `terminal` is set on the result, and
// `script` holds the typed lines. `ending` is compared with the end of the screen, so a case need
// not list the questions before it.
struct ExplainCase {
  const char* name;
  std::vector<std::string> args;
  bool terminal;
  const char* script;
  std::vector<std::string> ending;  // the last lines of the screen
};

// Typed text does not appear on the screen, so a reply follows its prompt on the same line. A
// change of income stops at the nearest answer across the threshold 20000.00: from 15000 up it is
// 20000.00 itself, from 25000 down it is 19999.99, one hundredth below. After "why" the question
// is shown again, and there the two scripts that end with it run out of input.
const ExplainCase kCases[] = {
    {"WhyAtTheFirstQuestion",
     {},
     true,
     "why\n",
     {"choose 1 to 3: why: this is the first question",
      "conclusions still possible, and the answers to purpose that lead to each:",
      "  grant: any answer", "  refuse: any answer", "  guarantor: any answer",
      "  review: purpose IS house", "What is the loan for?", "purpose?", "  1  car", "  2  house",
      "  3  holiday", "choose 1 to 3: ", "consultation ended: no more answers"}},
    {"WhyFurtherDown",
     {},
     true,
     "car\n15000\nWhy\n",
     {"choose 1 to 3: why: the path so far:", "  purpose IS car", "  income 15000 < 20000.00",
      "conclusions still possible, and the answers to history that lead to each:",
      "  refuse: history IS poor or history IS none",
      "  guarantor: history IS good or history IS none", "The applicant's record of repayments.",
      "history?", "  1  good", "  2  poor", "  3  none",
      "choose 1 to 3: ", "consultation ended: no more answers"}},
    {"HowItWasConcluded",
     {"--explain", "--answer", "purpose=car"},
     true,
     "15000\npoor\n",
     {"choose 1 to 3: decision: refuse", "  Refuse the loan.",
      "how it was concluded:", "  purpose IS car (given)", "  income 15000 < 20000.00 (typed)",
      "  history IS poor (typed)"}},
    {"WhyNotOneChange",
     {"--why-not", "grant"},
     true,
     "car\n15000\npoor\n",
     {"why not grant: 1 answer would have to change:", "  income=20000.00 (now 15000)"}},
    {"WhyNotInSeveralWays",
     {"--why-not=refuse"},
     true,
     "car\n25000\n",
     {"why not refuse: 2 answers would have to change, in any of 3 ways:",
      "  income=19999.99 (now 25000), history=poor (not asked)",
      "  purpose=house (now car), history=poor (not asked)",
      "  purpose=holiday (now car), employed=no (not asked)"}},
    {"WhyNotWhatIsConcluded",
     {"--why-not", "grant"},
     true,
     "car\n25000\n",
     {"why not grant: grant is concluded"}},
    {"ScriptForm",
     {"--explain", "--why-not", "#review", "--answer", "purpose=car"},
     false,
     "25000\n",
     {"income? enter a number: 1\tgrant\tpurpose=car\tincome=25000\tpath\tpurpose IS car (given)"
      "\tincome 25000 >= 20000.00 (typed)\twhy-not #review\tpurpose=house (now car),history=good "
      "(not asked)\tpurpose=house (now car),history=none (not asked)"}},
};

void PrintTo(const ExplainCase& c, std::ostream* os) {
  *os << c.name;
}

// Cuts the text at line feeds, dropping a carriage return before each and the empty lines at the
// end: "a\r\nb\n\n" gives "a" and "b".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further line feed, min turns npos into the size of the text. The last piece is
    // then kept, and `start` moves past the size, which ends the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class Explanations : public testing::TestWithParam<ExplainCase> {};

TEST_P(Explanations, AsDocumented) {
  const ExplainCase& c = GetParam();
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/LOAN") + extension),
                  dir.path() / (std::string("LOAN") + extension));
  }
  std::vector<std::string> args = c.args;
  // The name goes last, so an option with a separate argument, as in "--why-not grant", has its
  // word before it.
  args.push_back((dir.path() / "LOAN").string());
  std::string error;
  auto options = parse_options(args, error);
  ASSERT_TRUE(options) << error;
  // No argument sets this; it decides whether --explain writes lines after the conclusions or the
  // single row of fields.
  options->terminal = c.terminal;
  testkit::ScriptedConsole console(c.script);
  // A stop is swallowed because the screen is what the case checks, however the run ended.
  try {
    run_kbconsult(*options, console);
  } catch (const console::ProgramExit&) {
  }
  const auto lines = lines_of(console.output());
  // Must be an ASSERT: with fewer lines than `ending`, the subtraction below would go before the
  // first line.
  ASSERT_GE(lines.size(), c.ending.size()) << console.output();
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.ending.size()),
                                     lines.end()),
            c.ending)
      << console.output();
}

// The case's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Loan, Explanations, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two faults found at different times: a missing argument by parse_options, a value the result
// factor does not have only when the knowledge base is loaded.
TEST(ExplanationOptions, WhyNotNeedsAResultValue) {
  std::string error;
  EXPECT_FALSE(parse_options({"--why-not"}, error));
  EXPECT_EQ(error, "option '--why-not' needs a value");
  testkit::TempDir dir;
  for (const char* extension : {".KBM", ".RUL"}) {
    fs::copy_file(testkit::source_file(std::string("examples/kb/LOAN") + extension),
                  dir.path() / (std::string("LOAN") + extension));
  }
  // parse_options does not clear `error`, and it tests it after taking an option's value. The text
  // left from the first call would make this one fail.
  error.clear();
  auto options = parse_options({"--why-not", "brolly", (dir.path() / "LOAN").string()}, error);
  ASSERT_TRUE(options);
  // The script is empty because the value is checked before the first question.
  testkit::ScriptedConsole console("");
  int code = 0;
  try {
    code = run_kbconsult(*options, console);
  } catch (const console::ProgramExit& stop) {
    code = stop.code;
  }
  EXPECT_EQ(code, 99);
  EXPECT_NE(console.output().find("--why-not brolly is not a value of decision"), std::string::npos)
      << console.output();
}

}  // namespace
}  // namespace kbconsult
