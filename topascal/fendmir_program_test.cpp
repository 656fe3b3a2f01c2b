// Whole-program tests: the real fendmir binary, run in a directory of its
// own with its standard input from a file (or /dev/null).
#include <gtest/gtest.h>

#include <filesystem>

#include "kbread/translator_shell.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "testkit/usage_texts.h"
#include "topascal/test_support.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;

using test::kBanner;
const std::string kUsage = testkit::kFendmirUsage;

// Each test gets its own directory with copies of GARDEN's two input files, so it can remove or
// replace one without touching the example.
class FendmirProgramTest : public ::testing::Test {
 protected:
  FendmirProgramTest() {
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                    dir_.path() / (std::string("GARDEN") + extension));
    }
  }

  // Without `input` the program's standard input is at its end from the start, so a test that
  // leaves a question open must pass the answers here.
  testkit::ProgramResult fendmir(std::vector<std::string> args,
                                 std::optional<std::string> input = std::nullopt) {
    return testkit::run_program({testkit::built_program("bin/fendmir"), std::move(args),
                                 std::move(input), dir_.path(), 30});
  }

  testkit::TempDir dir_;
};

TEST_F(FendmirProgramTest, TranslatesTheExample) {
  const auto result = fendmir({"GARDEN", "n"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kBanner + " translation complete.\n");
  // Name-clash warnings go to standard error and leave the exit code at 0, so this line is what
  // shows that GARDEN raises none.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(testkit::read_file(dir_.path() / "GARDEN.PAS"),
            testkit::read_file(testkit::source_file("examples/kb/GARDEN.PAS")));
}

TEST_F(FendmirProgramTest, AsksWhatTheCommandLineLeavesOut) {
  // The typed name is cut at its full stop, giving GARDEN. "maybe" counts as neither y nor n, so
  // the next line is read without a second prompt, and "n" answers.
  const auto result = fendmir({}, "GARDEN.KBM\nmaybe\nn\n");
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(result.out, kBanner +
                            "Enter the file to translate: "
                            "Do you want text included [y/n]: " +
                            kUsage + " translation complete.\n");
  EXPECT_TRUE(fs::exists(dir_.path() / "GARDEN.PAS"));
}

TEST_F(FendmirProgramTest, ReportedFaultEndsWithCode99AfterTheKeyWait) {
  const auto result = fendmir({"LOAN", "n"});  // no LOAN here; the wait meets /dev/null
  EXPECT_EQ(result.exit_code, 99);
  EXPECT_EQ(result.out, kBanner + "ERROR: LOAN.KBM FILE NOT FOUND\npress any key...\n");
  EXPECT_EQ(result.err, "");
  // The master file is looked for before the output file is created, so the fault leaves nothing
  // on disk.
  EXPECT_FALSE(fs::exists(dir_.path() / "LOAN.PAS"));
}

TEST_F(FendmirProgramTest, FullDiskEndsWithCode1AndOneLine) {
  // /dev/full can be opened but refuses each write for lack of space, so the failure comes while
  // the output is written and not when it is created.
  fs::create_symlink("/dev/full", dir_.path() / "GARDEN.PAS");
  const auto result = fendmir({"GARDEN", "n"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "fendmir: GARDEN.PAS: No space left on device\n");
  // The completion line is missing: the failure ends the run before it.
  EXPECT_EQ(result.out, kBanner);
}

TEST_F(FendmirProgramTest, UnreadableRuleFileEndsWithCode1AndOneLine) {
  if (testkit::windows_programs()) GTEST_SKIP() << "Windows has no /proc/self/mem";
  fs::remove(dir_.path() / "GARDEN.RUL");
  // Nothing is mapped at address 0 of the process, where the read begins, so it gives an
  // input/output error.
  fs::create_symlink("/proc/self/mem", dir_.path() / "GARDEN.RUL");  // opens, reading fails
  const auto result = fendmir({"GARDEN", "n"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "fendmir: GARDEN.RUL: Input/output error\n");
}

// A directory as the rule file is not found, as one as the master file is
// not read: an error stop, exit 99, on every system.
TEST_F(FendmirProgramTest, ARuleFileThatIsADirectoryIsNotFound) {
  fs::remove(dir_.path() / "GARDEN.RUL");
  fs::create_directory(dir_.path() / "GARDEN.RUL");
  const auto result = fendmir({"GARDEN", "n"});
  EXPECT_EQ(result.exit_code, 99);
  // Only this line is looked for, since the banner and the key wait stand around it.
  EXPECT_NE(result.out.find("ERROR: GARDEN.RUL file not found\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST_F(FendmirProgramTest, EndOfInputAtAPromptEndsWithCode1) {
  const auto result = fendmir({"GARDEN"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, kBanner + "Do you want text included [y/n]: \n");
  // The wording of the message is left open: one line that starts with the program's name is
  // enough.
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.err.substr(0, 9), "fendmir: ");
  EXPECT_FALSE(fs::exists(dir_.path() / "GARDEN.PAS"));
}

}  // namespace
}  // namespace topascal
