/*
 * Runs run_fendmir in-process with a scripted console, in a temporary directory that holds a small
 * knowledge base K. The tests compare the console text exactly, but look only at telling parts of
 * the .PAS file, such as its heading, a memo comment or its last line. Their subjects are the
 * questions and usage text, the cutting of the base name, the replacing of an old output file and
 * the faults that stop a run. K is written anew for each test, and a test may overwrite it with
 * rules of its own.
 */
#include "topascal/fendmir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "kbread/translator_shell.h"
#include "testkit/scripted_console.h"
#include "testkit/usage_texts.h"
#include "topascal/test_support.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;
using test::lf_lines;

using test::kBanner;
const std::string kTextPrompt = "Do you want text included [y/n]: ";
const std::string kUsage = testkit::kFendmirUsage;
const std::string kComplete = " translation complete.\n";
const std::string kPressAnyKey = "press any key...\n";

// Covers the main shapes of a rule tree: a choice factor with one branch for each value, a numeric
// factor with a threshold, a leaf with two results and a result marked "#". The memo is the text
// that tests look for to see whether texts were included.
constexpr std::string_view kKb = R"(
factor a = x, y
factor n
result r = one, two, #three
memo: The memo.
text a: Factor a.
tree
? a
  ? n < 2.5
    one
    two & one
  #three
)";

// Runs fendmir in a fresh directory that holds the knowledge base K.
class FendmirTest : public ::testing::Test {
 protected:
  FendmirTest() { testkit::write_kb(dir_.path(), kKb, "K"); }

  // The run's exit code; its console output is then in output_.
  int run(const std::vector<std::string>& args, const std::string& script = "") {
    // The console lives only for this call, so its output is copied out before returning.
    // ProgramExit becomes its code; other exceptions, such as IoFailure, pass through to the test.
    testkit::ScriptedConsole console(script);
    int code;
    try {
      code = run_fendmir(args, console);
    } catch (const console::ProgramExit& stop) {
      code = stop.code;
    }
    output_ = console.output();
    unread_ = console.unread();
    return code;
  }

  // Line ends are turned into "\n" first, so the tests' expected strings need no CR.
  std::string pas(const std::string& name = "K.PAS") const {
    return lf_lines(testkit::read_file(dir_.path() / name));
  }
  bool exists(const std::string& name) const { return fs::exists(dir_.path() / name); }

  // Also the current directory while the fixture lives, which is why run can pass a bare "K".
  test::InTempDir dir_;
  std::string output_;
  std::string unread_;
};

TEST_F(FendmirTest, TwoArgumentsAskNothing) {
  EXPECT_EQ(run({"K", "n"}), 0);
  EXPECT_EQ(output_, kBanner + kComplete);
  const std::string text = pas();
  EXPECT_EQ(text.substr(0, 19), "FUNCTION K:integer;");
  // The search starts at BEGIN because the CONST and VAR lines have braces of their own. A text
  // comment ahead of the first call would make the two positions differ.
  EXPECT_EQ(text.find('{', text.find("BEGIN")), text.find("{function call}"));  // no texts
  EXPECT_EQ(text.substr(text.size() - 5), "END;\n");
}

TEST_F(FendmirTest, AThirdArgumentChangesNothing) {
  EXPECT_EQ(run({"K", "y"}), 0);
  const std::string two = pas();
  EXPECT_EQ(run({"K", "y", "n", "extra"}), 0);
  EXPECT_EQ(output_, kBanner + kComplete);
  EXPECT_EQ(pas(), two);
  EXPECT_NE(two.find(" { The memo. }\n"), std::string::npos);
}

TEST_F(FendmirTest, OneArgumentAsksAboutTextThenShowsUsage) {
  EXPECT_EQ(run({"K"}, "y\n"), 0);
  EXPECT_EQ(output_, kBanner + kTextPrompt + kUsage + kComplete);
  EXPECT_NE(pas().find(" { The memo. }\n"), std::string::npos);
}

TEST_F(FendmirTest, NoArgumentAsksForBothThenShowsUsage) {
  EXPECT_EQ(run({}, "K\nn\n"), 0);
  EXPECT_EQ(output_, kBanner + "Enter the file to translate: " + kTextPrompt + kUsage + kComplete);
  EXPECT_EQ(pas().find("The memo."), std::string::npos);
}

// An answer counts by its first character alone. In the first script "x" and the empty line are
// passed over and "yes" counts; in the last, " y" starts with a blank and is passed over, so "n"
// decides.
TEST_F(FendmirTest, PromptedAnswersAreReadUntilOneCounts) {
  const struct {
    const char* script;
    bool text;
  } cases[] = {
      {"x\n\nyes\n", true}, {"Y\n", true}, {"no\n", false}, {"N\n", false}, {" y\nn\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run({"K"}, c.script), 0);
    // The prompt is written once, however many lines it takes.
    EXPECT_EQ(output_, kBanner + kTextPrompt + kUsage + kComplete);
    EXPECT_EQ(pas().find("The memo.") != std::string::npos, c.text);
  }
}

// Unlike a prompted answer, an argument is taken at once: a first character of n or N leaves the
// texts out, and anything else, even an empty argument, includes them.
TEST_F(FendmirTest, CommandLineAnswerIsNotChecked) {
  const struct {
    const char* answer;
    bool text;
  } cases[] = {{"x", true}, {"y", true}, {"Yes", true}, {"", true}, {"n", false}, {"No", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(run({"K", c.answer}), 0);
    EXPECT_EQ(pas().find("The memo.") != std::string::npos, c.text);
  }
}

// Leading blanks go, and the name ends at the first blank or full stop: "K.x.y" and "K X" both
// give K.
TEST_F(FendmirTest, BaseNameIsNormalised) {
  const struct {
    std::vector<std::string> args;
    const char* script;
  } cases[] = {
      {{" K", "n"}, ""}, {{"K.KBM", "n"}, ""}, {{"K.x.y", "n"}, ""},
      {{}, " K\nn\n"},   {{}, "K X\nn\n"},     {{}, "K.RUL more\nn\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Removed so that the file of the case before cannot satisfy the check.
    fs::remove(dir_.path() / "K.PAS");
    EXPECT_EQ(run(c.args, c.script), 0) << output_;
    EXPECT_EQ(pas().substr(0, 19), "FUNCTION K:integer;");
  }
  EXPECT_FALSE(exists(" K.PAS"));
}

TEST_F(FendmirTest, LetterCaseAndDirectoriesStayAsTyped) {
  fs::create_directory(dir_.path() / "sub");
  testkit::write_kb(dir_.path() / "sub", kKb, "Kb");
  EXPECT_EQ(run({"sub/Kb", "n"}), 0) << output_;
  const std::string text = pas("sub/Kb.PAS");
  // The directory is part of the name in the heading and in the assignments too, not only in the
  // path.
  EXPECT_EQ(text.substr(0, 24), "FUNCTION sub/Kb:integer;");
  EXPECT_NE(text.find(" sub/Kb:= one;\n"), std::string::npos);
}

TEST_F(FendmirTest, ExistingOutputIsReplaced) {
  // Far longer than the translation, so anything left of the old file would show after the new
  // end.
  testkit::write_file(dir_.path() / "K.PAS", std::string(100000, 'x'));
  EXPECT_EQ(run({"K", "n"}), 0);
  EXPECT_EQ(pas().substr(0, 19), "FUNCTION K:integer;");
  // The search begins at "END;" because the constant a_x holds an "x" of its own.
  EXPECT_EQ(pas().find('x', pas().find("END;")), std::string::npos);
}

// The faults of the rules: message, exit code 99 and what is left on disk.
struct RuleFault {
  const char* what;
  const char* kb;
  const char* answer;
  const char* console;
  const char* file_starts;  // the .PAS file's first line: which pass stopped
};

// The first pass writes the rule tree without declarations, so a file that starts with BEGIN
// stopped there, and one that starts with the heading got as far as the second pass. The result
// "two" passes the first pass unnoticed and is refused when the second looks it up.
const RuleFault kRuleFaults[] = {
    {"a factor that the master file does not hold (first pass)",
     "factor a = x\nresult r = one\ntree\n? b\n  one\n", "n",
     "error processing factor b\nERROR: Check .KBM and .RUL files for factor spelling.\n",
     "BEGIN\n"},
    {"a result that is not among the result factor's values (second pass)",
     "factor a = x\nresult r = one\ntree\n? a\n  two\n", "y",
     "error processing value two\nERROR: Check .KBM and .RUL files for value spelling.\n",
     "FUNCTION K:integer;\n"},
    {"a threshold that cannot be read (first pass)",
     "factor t\nresult r = one\ntree\n? t < many\n  one\n  one\n", "n",
     "ERROR: error in files - can't read a number\n", "BEGIN\n"},
};

TEST_F(FendmirTest, FaultsInTheRules) {
  for (const auto& c : kRuleFaults) {
    SCOPED_TRACE(c.what);
    testkit::write_kb(dir_.path(), c.kb, "K");
    EXPECT_EQ(run({"K", c.answer}), 99);
    EXPECT_EQ(output_, kBanner + c.console + kPressAnyKey);
    const std::string text = pas();
    EXPECT_EQ(text.substr(0, std::string_view(c.file_starts).size()), c.file_starts);
    // A stopped run leaves a partial file on disk, without the function's end.
    EXPECT_EQ(text.find("END;"), std::string::npos) << text;
  }
}

TEST_F(FendmirTest, EndOfInputAtAPromptIsAnInputFailure) {
  testkit::ScriptedConsole console("");
  // An input failure is no reported fault: it leaves as an exception, with no error stop. The
  // question comes before the output file is created, so there is no K.PAS.
  EXPECT_THROW(run_fendmir({"K"}, console), console::IoFailure);
  EXPECT_FALSE(exists("K.PAS"));
}

}  // namespace
}  // namespace topascal
