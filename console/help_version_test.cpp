// --help and --version on the five real programs: as the only argument
// they write the usage text or the version line on standard output and
// nothing else (no banner, no prompt), and exit with code 0; followed by
// any other argument they are ordinary names, as they always were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kbtools_version.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "testkit/usage_texts.h"

namespace {

struct ProgramCase {
  const char* name;
  const char* path;   // in the build tree
  const char* usage;  // what --help writes
  // The start of standard output for "--help x": the program's old way with
  // a first argument it takes as a name.
  const char* named_start;
};

const ProgramCase kPrograms[] = {
    {"fendlo", "bin/fendlo", testkit::kFendloUsage, " Translate utility -- .RUL to C\n"},
    {"fendmir", "bin/fendmir", testkit::kFendmirUsage, " Translate utility -- .RUL to Pascal\n"},
    {"fendwyn", "bin/fendwyn", testkit::kFendwynUsage,
     " Translate utility -- .RUL to Production rules\n"},
    {"dbload", "bin/dbload",
     "usage: dbload [--utf8] [ascii file [descriptor file [dBASE file]]] [/c | /f]\n"
     "       dbload --check [--utf8] [ascii file [descriptor file]] [/c | /f]\n"
     "\n"
     "  /c       comma-delimited ascii file\n"
     "  /f       fixed field width file\n"
     "           (neither: blank-delimited)\n"
     "  --check  write no file: list, record by record, what a conversion would\n"
     "           cut, drop, shift or store wrongly; exit status 1 when it finds any\n"
     "  --utf8   the ascii file is UTF-8: values are stored in code page 437\n"
     "           (not with /f)\n"
     "\n"
     "Names not given are asked for; a dBASE file name without a full stop\n"
     "gets .DBF added.\n",
     "Ovalith ASCII to dBASE file convertion, version 1.00\n"},
    {"glimpane", "bin/glimpane",
     "usage: glimpane [help file [label [x1 y1 x2 y2 [prompt]]]]\n"
     "       command | glimpane\n"
     "\n"
     "  label        the paragraph after the line #label; 0 or none: the whole file\n"
     "  x1 y1 x2 y2  the frame's corners on the 80 by 25 screen (8 18 72 24)\n"
     "  prompt       any text: the keys are shown in the frame\n"
     "\n"
     "Keys: PgDn, PgUp, Home (first page), Enter (next page), End or Esc (leave),\n"
     "      P (print).\n",
     "can't find file --help"},
};

// Names a case in test listings.
void PrintTo(const ProgramCase& program, std::ostream* out) {
  *out << program.name;
}

class HelpAndVersion : public testing::TestWithParam<ProgramCase> {
 protected:
  testkit::ProgramResult run(std::vector<std::string> args) {
    testkit::ProgramRun run;
    run.program = testkit::built_program(GetParam().path);
    run.args = std::move(args);
    // Answers that a program would take if it went on to ask anything.
    run.input = "y\ny\ny\n";
    run.directory = dir_.path();
    return testkit::run_program(run);
  }

  testkit::TempDir dir_;
};

TEST_P(HelpAndVersion, HelpWritesTheUsageAlone) {
  const testkit::ProgramResult result = run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, GetParam().usage);
  EXPECT_EQ(result.err, "");
}

TEST_P(HelpAndVersion, VersionWritesTheVersionLineAlone) {
  const testkit::ProgramResult result = run({"--version"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, std::string(GetParam().name) + " " + std::string(kbtools::kVersion) + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_P(HelpAndVersion, WithAnotherArgumentTheOptionIsAName) {
  for (const char* option : {"--help", "--version"}) {
    const testkit::ProgramResult result = run({option, "x"});
    EXPECT_NE(result.exit_code, 0) << option;
    std::string start = GetParam().named_start;
    if (start.starts_with("can't find file ")) start = "can't find file " + std::string(option);
    EXPECT_EQ(result.out.substr(0, start.size()), start) << option;
    // Nothing of the program's input was taken for a file of its own.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << option;
  }
}

TEST_P(HelpAndVersion, AFailedWriteIsAnIoFailure) {
  for (const char* option : {"--help", "--version"}) {
    const std::string command = "'" + testkit::built_program(GetParam().path) + "' " + option +
                                " >/dev/full 2>'" + dir_.file("err") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
    EXPECT_EQ(testkit::console_text(testkit::read_file(dir_.file("err"))),
              std::string(GetParam().name) + ": standard output: No space left on device\n")
        << option;
    std::filesystem::remove(dir_.file("err"));
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpAndVersion, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
