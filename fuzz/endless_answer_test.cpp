// An answer line without end at every prompt of the built programs (a
// stream of zero bytes, as from /dev/zero), under a memory limit far below
// its length: each prompt keeps only the characters it can use, so the
// program reaches the end of the input and ends as it does there, without
// running out of memory.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testkit/kb_builder.h"
#include "testkit/run_program.h"
#include "testkit/shell.h"
#include "testkit/temp_dir.h"

namespace {

// The line's length, and the address space the program may take: the line
// would not fit.
constexpr long kLineBytes = 400L << 20;
constexpr long kMemoryLimitKib = 160L << 10;

struct Prompt {
  const char* name;
  std::string program;            // in the build tree
  std::vector<std::string> args;  // the prompt asked is the first one missing
  std::string before;             // answer lines typed before the endless one
  int exit_code;
};

const Prompt kPrompts[] = {
    {"FendloBaseName", "bin/fendlo", {}, "", 1},
    {"FendloTextYesNo", "bin/fendlo", {"AGE"}, "", 1},
    {"FendloCallsYesNo", "bin/fendlo", {"AGE", "n"}, "", 1},
    {"FendmirBaseName", "bin/fendmir", {}, "", 1},
    {"FendmirTextYesNo", "bin/fendmir", {"AGE"}, "", 1},
    // A name of zero bytes names no file: the fault is reported, and the
    // wait for a key ends at the end of the input.
    {"FendwynBaseName", "bin/fendwyn", {}, "", 99},
    {"KbconsultBaseName", "bin/kbconsult", {}, "", 99},
    // The endless line is no answer; the end of the input ends the
    // consultation.
    {"KbconsultQuestion", "bin/kbconsult", {"AGE"}, "", 0},
    // The name kept of the endless line names no file: refused at once.
    {"DbloadAsciiFile", "bin/dbload", {}, "", 99},
    {"DbloadDescriptorFile", "bin/dbload", {}, "DATA.TXT\n", 99},
    {"DbloadDbaseFile", "bin/dbload", {}, "DATA.TXT\nFIELDS.TXT\n", 99},
};

// Test names show the case's name, not its bytes.
void PrintTo(const Prompt& c, std::ostream* os) {
  *os << c.name;
}

class EndlessAnswer : public testing::TestWithParam<Prompt> {};

TEST_P(EndlessAnswer, KeepsWhatThePromptCanUse) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer reserves more than the memory limit";
#endif
  if (testkit::windows_programs()) GTEST_SKIP() << "Wine needs more than the memory limit";
  const Prompt& p = GetParam();
  testkit::TempDir dir;
  testkit::write_kb(dir.path(),
                    "factor AGE = young, old\nresult ADVICE = buy, sell\ntree\n"
                    "? AGE\n  buy\n  sell\n",
                    "AGE");
  testkit::write_file(dir.path() / "DATA.TXT", "a\r\n");
  testkit::write_file(dir.path() / "FIELDS.TXT", "A C 9\r\n");
  std::string command = "ulimit -v " + std::to_string(kMemoryLimitKib) + "; { printf '%s' " +
                        testkit::shell_quoted(p.before) + "; head -c " +
                        std::to_string(kLineBytes) + " /dev/zero; } | exec " +
                        testkit::shell_quoted(testkit::built_program(p.program));
  for (const std::string& arg : p.args) command += " " + testkit::shell_quoted(arg);
  testkit::ProgramRun run;
  run.program = "/bin/sh";
  run.args = {"-c", command};
  run.directory = dir.path();
  run.timeout_seconds = 120;
  const testkit::ProgramResult r = testkit::run_program(run);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exit_code, p.exit_code) << r.err;
  EXPECT_EQ(r.err.find("out of memory"), std::string::npos) << r.err;
  if (p.exit_code == 1) {
    EXPECT_NE(r.err.find("standard input: end of input while waiting for an answer"),
              std::string::npos)
        << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, EndlessAnswer, testing::ValuesIn(kPrompts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
