// The kbconsult binary as a user runs it: its command line, standard input
// from a pipe, exit statuses; and the translators' warning about a
// knowledge base named like one of its factors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own directory with copies of both example knowledge bases, so a test may
// rename them or write beside them without touching the sources or another test.
class KbconsultProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LOAN.KBM", "LOAN.RUL", "AGE.KBM", "AGE.RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/") + name), dir.path() / name);
    }
  }
  // The program runs inside the test's directory, so a bare base name such as LOAN finds the
  // copied files. The closing 30 is the time limit in seconds.
  testkit::ProgramResult run(const std::string& program, std::vector<std::string> args,
                             std::optional<std::string> input = std::nullopt) {
    return testkit::run_program({testkit::built_program("bin/" + program), std::move(args),
                                 std::move(input), dir.path(), 30});
  }
  testkit::TempDir dir;
};

// A chain of numeric questions 1000 deep (the 31 factors in turn), each
// with a leaf below its threshold: well over a million rows, written as
// they are found, in a memory limit that a list of them would pass many
// times over.
TEST_F(KbconsultProgram, VectorsOfADeepChainInLittleMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer reserves more than the memory limit";
#endif
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine needs more than the memory limit";
  // The leaf at depth i has i tests above it, each with three probes, so it starts from 1 + 3i
  // rows. Over 1000 depths, with 3001 more for the last leaf, that makes 1505501 rows before
  // repeated ones are dropped, which leaves room above the million expected below.
  constexpr int kDepth = 1000;
  constexpr int kFactors = 31;
  std::string description;
  for (int f = 1; f <= kFactors; ++f) description += "factor x" + std::to_string(f) + "\n";
  description += "result r = below, beyond\ntree\n";
  for (int i = 1; i <= kDepth; ++i) {
    // Two more blanks a level make each question the second branch of the one before. Thresholds
    // rise with the depth, so a factor that comes back (x1 at 1, 32, 63) still has numbers between
    // its bounds and every leaf can be reached.
    const std::string indent(2 * static_cast<std::size_t>(i - 1), ' ');
    description += indent + "? x" + std::to_string((i - 1) % kFactors + 1) + " < " +
                   std::to_string(i) + ".00\n" + indent + "  below\n";
  }
  description += std::string(2 * kDepth, ' ') + "beyond\n";
  testkit::write_kb(dir.path(), description, "CHAIN");
  testkit::ProgramRun run;
  run.program = "/bin/sh";
  // The limit is in kilobytes, so 64 MiB of address space. The shell takes the argument after the
  // script as $0, here the program's path. A pipeline reports the status of wc, so the program's
  // own status is saved in the file code; wc counts the rows without keeping them.
  run.args = {"-c",
              "ulimit -v 65536; { \"$0\" --vectors CHAIN </dev/null; echo $? > code; } | wc -l",
              testkit::built_program("bin/kbconsult")};
  run.directory = dir.path();
  run.timeout_seconds = 600;
  const testkit::ProgramResult r = testkit::run_program(run);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(testkit::read_file(dir.path() / "code"), "0\n");
  // stol skips the blanks that some versions of wc put before the count.
  EXPECT_GT(std::stol(r.out), 1000000L) << "rows";
}

TEST_F(KbconsultProgram, AnswersFromAPipeAndTheExitStatus) {
  // One answer is given by name and one by number. Piped input is not echoed, so the conclusion
  // follows the last prompt on the same line.
  const auto r = run("kbconsult", {"LOAN"}, "holiday\n1\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("choose 1 to 2: decision: grant\n  Grant the loan.\n"), std::string::npos)
      << r.out;

  // A single answer leaves a question open, and the end of the input then gives status 0 instead
  // of a conclusion's number.
  const auto ended = run("kbconsult", {"LOAN"}, "car\n");
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_NE(ended.out.find("consultation ended: no more answers"), std::string::npos);

  testkit::write_file(dir.path() / "answers", "purpose=house\nhistory=poor\n");
  const auto file = run("kbconsult", {"--answers", "answers", "LOAN"});
  // Here 2 is the number of the conclusion refuse, not a command line fault. The exact output also
  // shows that no prompt is written when the file answers everything.
  EXPECT_EQ(file.exit_code, 2);
  EXPECT_EQ(file.out, "decision: refuse\n  Refuse the loan.\n");
}

TEST_F(KbconsultProgram, CommandLineFaults) {
  const auto unknown = run("kbconsult", {"--answer", "purpose=car", "--verbose", "LOAN"});
  EXPECT_EQ(unknown.exit_code, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err,
            "kbconsult: unknown option '--verbose'\n"
            "Try 'kbconsult --help' for more information.\n");
  const auto no_value = run("kbconsult", {"LOAN", "--answer"});
  EXPECT_EQ(no_value.exit_code, 2);
  EXPECT_EQ(no_value.err,
            "kbconsult: option '--answer' needs a value\n"
            "Try 'kbconsult --help' for more information.\n");

  // Faults on standard error, as today's tools report them, with no wait.
  const auto missing = run("kbconsult", {"NONE"});
  EXPECT_EQ(missing.exit_code, 99);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "kbconsult: NONE.KBM file not found\n");
  const auto dash = run("kbconsult", {"-h", "rain"});
  EXPECT_EQ(dash.exit_code, 0);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(dash.out.rfind("Usage: kbconsult ", 0), 0u);

  testkit::write_file(dir.path() / "answers", "# ok\npurpose=car\nincome=much\n");
  // Answers from standard input.
  const auto piped = run("kbconsult", {"--answers", "-", "LOAN"}, "purpose=car\nincome=1\n");
  // Only history lacks a given answer, so it is the one factor of the three that is asked.
  EXPECT_NE(piped.out.find("history?"), std::string::npos) << piped.out;
  EXPECT_EQ(piped.out.find("purpose?"), std::string::npos) << piped.out;
  EXPECT_EQ(piped.out.find("income?"), std::string::npos) << piped.out;
  const auto bad = run("kbconsult", {"--answers=answers", "LOAN"}, "1\n1\n1\n");
  EXPECT_EQ(bad.exit_code, 99);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "kbconsult: answers line 3: much is not a number\n");
}

TEST_F(KbconsultProgram, HelpAndVersion) {
  const auto help = run("kbconsult", {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Usage: kbconsult [--answer FACTOR=VALUE]... [--answers FILE]", 0), 0u);
  EXPECT_NE(help.out.find("\nManual: man kbconsult\n"), std::string::npos);
  const auto version = run("kbconsult", {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The version is spelled out here, so raising it in the program means changing this line as
  // well.
  EXPECT_EQ(version.out, "kbconsult 1.32\n");
}

TEST_F(KbconsultProgram, TranslatorsWarnOfABaseNamedLikeAFactor) {
  // The warning does not stop the translation: the status stays 0 and AGE.C is written.
  const auto c = run("fendlo", {"AGE", "n", "y"});
  EXPECT_EQ(c.exit_code, 0);
  EXPECT_EQ(c.err,
            "fendlo: warning: the knowledge base AGE is named like its factor AGE, so the C will "
            "not compile; translate a copy under another base name (AGEKB.KBM and AGEKB.RUL)\n");
  EXPECT_TRUE(fs::exists(dir.path() / "AGE.C"));
  // In lower case the base name must still be matched with the factor AGE, so the comparison has
  // to ignore case.
  fs::rename(dir.path() / "AGE.KBM", dir.path() / "age.KBM");
  fs::rename(dir.path() / "AGE.RUL", dir.path() / "age.RUL");
  const auto pascal = run("fendmir", {"age", "n"});
  EXPECT_EQ(pascal.exit_code, 0);
  EXPECT_NE(pascal.err.find("fendmir: warning: the knowledge base age is named like its factor "
                            "AGE, so the Pascal will not compile"),
            std::string::npos);
  // The counterpart: a base that shares no factor's name must give no warning at all.
  EXPECT_EQ(run("fendlo", {"LOAN", "n", "y"}).err, "");
  EXPECT_EQ(run("fendmir", {"LOAN", "n"}).err, "");
}

}  // namespace
