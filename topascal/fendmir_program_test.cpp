// Whole-program tests: the real fendmir binary, run in a directory of its
// own with its standard input from a file (or /dev/null).
#include <gtest/gtest.h>

#include <filesystem>

#include "kbread/translator_shell.h"
#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "testkit/translator_shell_faults.h"
#include "testkit/usage_texts.h"
#include "topascal/fendmir.h"
#include "topascal/test_support.h"

namespace topascal {
namespace {

namespace fs = std::filesystem;

using test::kBanner;
const std::string kUsage = testkit::kFendmirUsage;

class FendmirProgramTest : public ::testing::Test {
 protected:
  FendmirProgramTest() {
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/GARDEN") + extension),
                    dir_.path() / (std::string("GARDEN") + extension));
    }
  }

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
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(testkit::read_file(dir_.path() / "GARDEN.PAS"),
            testkit::read_file(testkit::source_file("examples/kb/GARDEN.PAS")));
}

TEST_F(FendmirProgramTest, AsksWhatTheCommandLineLeavesOut) {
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
  EXPECT_FALSE(fs::exists(dir_.path() / "LOAN.PAS"));
}

// The shared shell's faults, in-process, and the unexpected read and write
// failures of the program; the master file's absence is reported in
// capitals.
testkit::Translator fendmir() {
  return {.name = "Fendmir",
          .run = run_fendmir,
          .args = {"K", "n"},
          .banner = kBanner,
          .output = "K.PAS",
          .master_not_found = " FILE NOT FOUND",
          .program = "fendmir",
          .asking_args = {"K"},
          .first_question = "Do you want text included [y/n]: "};
}

INSTANTIATE_TEST_SUITE_P(Fendmir, TranslatorShellFault, testkit::shell_faults_of(fendmir()),
                         testkit::shell_fault_name);
INSTANTIATE_TEST_SUITE_P(Fendmir, TranslatorIoFailure, testkit::io_failures_of(fendmir()),
                         testkit::io_failure_name);

}  // namespace
}  // namespace topascal
