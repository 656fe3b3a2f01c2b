// Whole-program tests: fendlo run in-process in a temporary directory, and
// the real binary for what only a process shows (exit codes, standard
// error, failing files and consoles).
#include "toc/fendlo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kbread/translator_shell.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "toc/messages.h"
#include "toc/toc_test_support.h"

namespace toc {
namespace {

namespace fs = std::filesystem;
using test::Outcome;
using test::run_in;

// What a run shows before its first question. Tests compare the console as a whole, so the empty
// lines after title and version count.
std::string banner() {
  return std::string(kTitle) + "\n\n" + std::string(kbread::kMakerNotice[0]) + "\n" +
         std::string(kbread::kMakerNotice[1]) + "\n" + std::string(kVersion) + "\n\n";
}

std::string usage() {
  std::string text;
  for (const std::string_view line : kUsage) text += std::string(line) + "\n";
  return text;
}

// Hides toc::kComplete inside this unnamed namespace and adds the line end. The text is spelt out,
// so a changed message makes the tests fail.
const std::string kComplete = " translation complete.\n";
// The questions carry no line end and scripted answers are not echoed, so in an expected console
// the second question follows the first directly.
const std::string kTextQuestion = "Do you want text included [y/n]: ";
const std::string kCallsQuestion = "Do you want function calls included [y/n]: ";

// A small knowledge base with a text on its factor, so that both options
// show in the output.
constexpr const char* kSmallKb =
    "factor AGE = young, old\nresult ADVICE = buy, sell\ntext AGE: How old?\n"
    "tree\n? AGE\n  buy\n  sell\n";

bool has_text(const std::string& output) {
  return output.find("/* How old? */") != std::string::npos;
}
// Tells whether calls were included: AGE is then filled by its factor function. The two blanks
// after the equals sign are part of the output.
bool has_calls(const std::string& output) {
  return output.find("AGE =  _AGE();") != std::string::npos;
}

TEST(Fendlo, ThreeArgumentsAskNothing) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kSmallKb, "AGE");
  const Outcome outcome = run_in(dir.path(), {"AGE", "y", "y"}, "", "AGE.C");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.console, banner() + kComplete);
  EXPECT_TRUE(has_text(outcome.output));
  EXPECT_TRUE(has_calls(outcome.output));
  // The heading is 30 characters long: 26 for the comment and 2 for the line end on each side of
  // it.
  EXPECT_EQ(outcome.output.substr(0, 30), "\r\n/*  knowledge base AGE  */\r\n");
}

// Each case: the arguments, the console's script, what the console shows
// between the banner and the completion line, and the options that result.
struct DialogueCase {
  const char* name;
  std::vector<std::string> args;
  std::string script;
  std::string shown;
  bool include_text;
  bool include_calls;
};

// At the prompt, x, an empty line and maybe are passed over until No settles the first option;
// then an empty line is skipped and "yes please" settles the second. On the command line x and an
// empty argument both count as yes, while No and nothing count as no.
const DialogueCase kDialogues[] = {
    {"TwoArgumentsAskOnlyForCalls", {"AGE", "n"}, "y\n", kCallsQuestion + usage(), false, true},
    {"OneArgumentAsksBoth",
     {"AGE"},
     "y\nn\n",
     kTextQuestion + kCallsQuestion + usage(),
     true,
     false},
    {"NoArgumentAsksForTheNameToo",
     {},
     "AGE\nN\nY\n",
     "Enter the file to translate: " + kTextQuestion + kCallsQuestion + usage(),
     false,
     true},
    {"BadAnswersAreReadAgainWithoutANewPrompt",
     {"AGE"},
     "x\n\nmaybe\nNo\n\nyes please\n",
     kTextQuestion + kCallsQuestion + usage(),
     false,
     true},
    {"CommandLineAnswersAreNotChecked", {"AGE", "x", ""}, "", "", true, true},
    {"CommandLineNoInAnyCase", {"AGE", "No", "nothing"}, "", "", false, false},
};

// Test listings show a case by its name.
void PrintTo(const DialogueCase& c, std::ostream* os) {
  *os << c.name;
}

class DialogueTest : public testing::TestWithParam<DialogueCase> {};

TEST_P(DialogueTest, PromptsUsageAndOptions) {
  const DialogueCase& c = GetParam();
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kSmallKb, "AGE");
  const Outcome outcome = run_in(dir.path(), c.args, c.script, "AGE.C");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.console, banner() + c.shown + kComplete);
  EXPECT_EQ(has_text(outcome.output), c.include_text);
  EXPECT_EQ(has_calls(outcome.output), c.include_calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogueTest, testing::ValuesIn(kDialogues),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case: the base name (typed at the prompt, or as the first argument)
// and the output file it leads to, relative to the directory of the run.
struct BaseNameCase {
  const char* name;
  bool typed;
  std::string base_name;
  std::string kbname;  // as the heading and the main function show it
};

// The name is cut at a full stop or an inner blank, so AGE.KBM and AGE X both give AGE, while a
// leading blank is dropped. A directory part stays: sub/AGE is shown whole in the heading and
// leads to sub/AGE.C.
const BaseNameCase kBaseNames[] = {
    {"LeadingBlank", true, " AGE", "AGE"},           {"FullStop", false, "AGE.KBM", "AGE"},
    {"InnerBlankAtThePrompt", true, "AGE X", "AGE"}, {"DirectoryPart", false, "sub/AGE", "sub/AGE"},
    {"LetterCaseKept", false, "Age", "Age"},
};

// Test listings show a case by its name.
void PrintTo(const BaseNameCase& c, std::ostream* os) {
  *os << c.name;
}

class BaseNameTest : public testing::TestWithParam<BaseNameCase> {};

TEST_P(BaseNameTest, NormalisedAndUsedAsTyped) {
  const BaseNameCase& c = GetParam();
  testkit::TempDir dir;
  fs::create_directory(dir.path() / "sub");
  // Splits the expected name for write_kb: sub/AGE gives the stem AGE and the directory sub. For a
  // plain name the parent path is empty, which leaves the temporary directory itself.
  const std::string stem = fs::path(c.kbname).filename().string();
  testkit::write_kb(dir.path() / fs::path(c.kbname).parent_path(), kSmallKb, stem);
  const std::vector<std::string> args =
      c.typed ? std::vector<std::string>{} : std::vector<std::string>{c.base_name};
  // Either way the two options are still open, so the script ends with two answers. A typed name
  // goes in front of them as a line of its own.
  const std::string script = (c.typed ? c.base_name + "\n" : "") + "y\ny\n";
  const Outcome outcome = run_in(dir.path(), args, script, c.kbname + ".C");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.console;
  EXPECT_NE(outcome.output.find("/*  knowledge base " + c.kbname + "  */\r\n"), std::string::npos);
  EXPECT_NE(outcome.output.find("\r\n" + c.kbname + " ()\r\n{\r\n"), std::string::npos);
  // Counts the .C files in the whole tree, so an output written to a second place, such as AGE.C
  // beside sub, would be noticed. Each comparison adds 0 or 1.
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    files += entry.path().extension() == ".C";
  }
  EXPECT_EQ(files, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseNameTest, testing::ValuesIn(kBaseNames),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case: how the directory is prepared, what the console shows after
// the banner, and what the output file LOAN.C holds afterwards (nullptr:
// it does not exist).
struct MessageCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  std::string shown;
  const char* left_on_disk;
};

void write_loan_kb(const fs::path& dir, const char* description) {
  testkit::write_kb(dir, description, "LOAN");
}

// The first four faults arise while files are opened or created, so no LOAN.C is written. The last
// three arise during translation, when the output exists, and leave what was written up to the
// fault.
const MessageCase kMessages[] = {
    {"MissingMasterFile", [](const fs::path&) {},
     "ERROR: LOAN.KBM file not found\npress any key...\n", nullptr},
    {"UnreadableMasterFile", [](const fs::path& d) { fs::create_directory(d / "LOAN.KBM"); },
     "ERROR: reading LOAN.KBM\npress any key...\n", nullptr},
    {"MissingRuleFile",
     [](const fs::path& d) {
       write_loan_kb(d, kSmallKb);
       fs::remove(d / "LOAN.RUL");
     },
     "ERROR: LOAN.RUL file not found\npress any key...\n", nullptr},
    {"OutputCannotBeCreated",
     [](const fs::path& d) {
       write_loan_kb(d, kSmallKb);
       fs::create_directory(d / "LOAN.C");
     },
     "ERROR:  disk error\npress any key...\n", nullptr},
    {"MisspeltFactor",
     [](const fs::path& d) {
       write_loan_kb(
           d, "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  ? Aa\n    r1\n    r2\n  r1\n");
     },
     "error processing factor Aa\nERROR: Check .KBM and .RUL files for factor spelling.\n"
     "press any key...\n",
     " A =  _A();\r\n if (A == A_a1)\r\n"},
    {"MisspeltValueWithTextIncluded",
     [](const fs::path& d) {
       // r3 is not declared. The first pass gets past it, so the declarations and the whole r1
       // branch are written, and the output stops inside the a2 branch.
       write_loan_kb(d, "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  r3\n");
     },
     "error processing value r3\nERROR: Check .KBM and .RUL files for value spelling.\n"
     "press any key...\n",
     "LOAN ()\r\n{\r\n A =  _A();\r\n if (A == A_a1)\r\n   {\r\n     _R(r1);\r\n     "
     "return(r1);\r\n"
     "   }\r\n else if (A == A_a2)\r\n   {\r\n"},
    {"UnreadableThreshold",
     [](const fs::path& d) {
       // N has no values, so its branches need thresholds; low is no number, and the output stops
       // in the middle of the condition.
       write_loan_kb(
           d,
           "factor N\nresult R = ra, rb\nrules\nh\n\nh\nQUESTION: N ??\n\xC3\xC4\xC4\xC4 low: ra\n"
           "\xC0\xC4\xC4\xC4 high: rb\n");
     },
     "ERROR: error in files - can't read a number\npress any key...\n", " N =  _N();\r\n if (N"},
};

// Test listings show a case by its name.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.name;
}

class MessageTest : public testing::TestWithParam<MessageCase> {};

// Passes an empty output name to run_in, because the file may be missing or a directory here; the
// test reads it itself when one is expected.
TEST_P(MessageTest, ReportsWaitsAndStops) {
  const MessageCase& c = GetParam();
  testkit::TempDir dir;
  c.prepare(dir.path());
  // A key typed before the error does not end the wait; the next one does.
  const Outcome outcome = run_in(dir.path(), {"LOAN", "y", "y"}, "k", "");
  EXPECT_EQ(outcome.exit_code, 99);
  EXPECT_EQ(outcome.console, banner() + c.shown);
  const fs::path output = dir.path() / "LOAN.C";
  if (c.left_on_disk == nullptr) {
    // The directory that OutputCannotBeCreated made in place of LOAN.C is still there and counts
    // as no output.
    EXPECT_TRUE(!fs::exists(output) || fs::is_directory(output));
  } else {
    const std::string left = testkit::read_file(output);
    const std::string tail = c.left_on_disk;
    // Ends the test before the subtraction below, which would wrap round for a file shorter than
    // the expected end.
    ASSERT_GE(left.size(), tail.size()) << left;
    EXPECT_EQ(left.substr(left.size() - tail.size()), tail) << left;
    // A fault of the first pass leaves only that pass's lines; one of the
    // second pass leaves the declarations too.
    EXPECT_EQ(left.find("/*  knowledge base LOAN  */") != std::string::npos,
              tail.find("LOAN ()") != std::string::npos)
        << left;
    // Without the main function's heading the expected text is the whole file, as with the two
    // lines that MisspeltFactor leaves.
    if (tail.find("LOAN ()") == std::string::npos) {
      EXPECT_EQ(left, tail);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MessageTest, testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fendlo, AFaultOverAnOldOutputFileLeavesOnlyWhatWasWritten) {
  // The old file is longer than anything the run writes; none of it stays.
  for (const MessageCase& c : kMessages) {
    if (c.left_on_disk == nullptr) continue;
    testkit::TempDir dir;
    c.prepare(dir.path());
    // Three MiB of a byte that no expected text holds, written after prepare so that the run finds
    // it in place. A single leftover byte fails the search below.
    testkit::write_file(dir.path() / "LOAN.C", std::string(3 << 20, '\x01'));
    const Outcome outcome = run_in(dir.path(), {"LOAN", "y", "y"}, "k", "");
    EXPECT_EQ(outcome.exit_code, 99) << c.name;
    const std::string left = testkit::read_file(dir.path() / "LOAN.C");
    const std::string tail = c.left_on_disk;
    EXPECT_EQ(left.find('\x01'), std::string::npos) << c.name;
    ASSERT_GE(left.size(), tail.size()) << c.name;
    EXPECT_EQ(left.substr(left.size() - tail.size()), tail) << c.name;
  }
}

// The knowledge base is that of MisspeltValueWithTextIncluded; with texts left out, r3 passes into
// the generated code as it stands and the run completes.
TEST(Fendlo, MisspeltValueWithoutTextIsNotLookedUp) {
  testkit::TempDir dir;
  write_loan_kb(dir.path(), "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  r3\n");
  const Outcome outcome = run_in(dir.path(), {"LOAN", "n", "y"}, "", "LOAN.C");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_NE(outcome.output.find("     _R(r3);\r\n     return(r3);\r\n"), std::string::npos);
}

TEST(Fendlo, AnExistingOutputFileIsReplaced) {
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kSmallKb, "AGE");
  testkit::write_file(dir.path() / "AGE.C", std::string(100000, 'x'));
  const Outcome outcome = run_in(dir.path(), {"AGE", "n", "n"}, "", "AGE.C");
  EXPECT_EQ(outcome.exit_code, 0);
  // Nothing in kSmallKb holds an x, so one found here comes from the old file.
  EXPECT_EQ(outcome.output.find('x'), std::string::npos);
  EXPECT_EQ(outcome.output.substr(outcome.output.size() - 3), "}\r\n");
}

// The real program.
testkit::ProgramResult run_fendlo_binary(const fs::path& dir, std::vector<std::string> args,
                                         std::optional<std::string> input = std::nullopt) {
  return testkit::run_program(
      {testkit::built_program("bin/fendlo"), std::move(args), std::move(input), dir, 30});
}

TEST(FendloProgram, TranslatesTheLoanExample) {
  testkit::TempDir dir;
  test::copy_example("LOAN", dir.path());
  const auto result = run_fendlo_binary(dir.path(), {"LOAN", "y", "y"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, banner() + kComplete);
  // Also shows that LOAN raises no clash warning, since those go to standard error.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(testkit::read_file(dir.path() / "LOAN.C"),
            testkit::read_file(testkit::source_file("examples/kb/LOAN.C")));
}

// Standard error is shown on failure but not compared: AGE has a factor named like the base, and
// run_fendlo warns of that there.
TEST(FendloProgram, PromptsAndUsageFromStandardInput) {
  testkit::TempDir dir;
  test::copy_example("AGE", dir.path());
  const auto result = run_fendlo_binary(dir.path(), {}, "AGE\ny\ny\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, banner() + "Enter the file to translate: " + kTextQuestion +
                            kCallsQuestion + usage() + kComplete);
}

TEST(FendloProgram, AReportedFaultExitsWith99AfterTheWait) {
  testkit::TempDir dir;
  const auto result = run_fendlo_binary(dir.path(), {"LOAN", "y", "y"});
  EXPECT_EQ(result.exit_code, 99);
  EXPECT_EQ(result.out, banner() + "ERROR: LOAN.KBM file not found\npress any key...\n");
  EXPECT_EQ(result.err, "");
}

// Each case: how the directory is prepared, the command (the binary with
// LOAN y y, unless a shell line is given), and the one line on standard
// error.
struct FailureCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;
  std::vector<std::string> args;
  // Null runs the binary directly with args; otherwise this line goes to the shell and args is not
  // used.
  const char* shell;
  const char* error;
};

// These failures of reading and writing end with code 1, not the 99 of a reported fault, and are
// told on standard error.
const FailureCase kFailures[] = {
    {"EndOfInputAtAPrompt",
     [](const fs::path&) {},
     {},
     nullptr,
     "fendlo: standard input: end of input while waiting for an answer\n"},
    {"OutputFileFull",
     [](const fs::path& d) {
       test::copy_example("LOAN", d);
       // /dev/full can be opened, but writes to it fail as on a full disk.
       fs::create_symlink("/dev/full", d / "LOAN.C");
     },
     {"LOAN", "y", "y"},
     nullptr,
     "fendlo: LOAN.C: No space left on device\n"},
    {"RuleFileUnreadable",
     [](const fs::path& d) {
       test::copy_example("LOAN", d);
       // The copied file has to go first, since a symbolic link cannot be made over an existing
       // name.
       fs::remove(d / "LOAN.RUL");
       fs::create_symlink("/proc/self/mem", d / "LOAN.RUL");  // opens, reading fails
     },
     {"LOAN", "y", "y"},
     nullptr,
     "fendlo: LOAN.RUL: Input/output error\n"},
    {"ConsoleFull",
     [](const fs::path& d) { test::copy_example("LOAN", d); },
     {},
     "exec \"$0\" LOAN y y >/dev/full",
     "fendlo: standard output: No space left on device\n"},
};

// Test listings show a case by its name.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, OneLineOnStandardErrorAndExitCode1) {
  const FailureCase& c = GetParam();
  // The name is made a std::string because comparing two char pointers would compare addresses,
  // not text.
  if (testkit::windows_programs() && std::string(c.name) == "RuleFileUnreadable") {
    GTEST_SKIP() << "Windows has no /proc/self/mem";
  }
  testkit::TempDir dir;
  c.prepare(dir.path());
  // In sh -c the first argument after the command line becomes $0, which is how the line finds the
  // binary. Its exec puts fendlo in the shell's place, so the exit code is fendlo's own.
  const auto result =
      c.shell == nullptr
          ? run_fendlo_binary(dir.path(), c.args)
          : testkit::run_program({"/bin/sh",
                                  {"-c", c.shell, testkit::built_program("bin/fendlo")},
                                  std::nullopt,
                                  dir.path(),
                                  30});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, c.error);
  // A failed write must not be followed by the completion line.
  EXPECT_EQ(result.out.find("translation complete"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace toc
