// --help, -h and --version: the help text's layout, the options a program
// declares, and the real programs, which answer them (and refuse an
// unknown "--" option) before their banner, on standard output and with
// nothing else.
#include "console/help_version.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/program_exit.h"
#include "kbtools_version.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "testkit/usage_texts.h"

namespace {

// Two forms, so the expected layout can show both usage rules: the first line carries "Usage: ",
// and the later ones are indented by its seven characters so that the program names line up.
constexpr std::string_view kSynopsis[] = {"[name [y|n]]", "--list"};
constexpr std::string_view kDescription[] = {"Does one thing."};
// The names differ in length, and one meaning holds a line end. Together they pin down the padding
// of short names and the indent of a meaning's second line.
constexpr console::HelpItem kArguments[] = {
    {"name", "what it works on;\nsecond line"},
    {"y|n", "an answer"},
};
constexpr std::string_view kNotes[] = {"Missing ones are asked for."};
// One option for each way a value can be declared: none, after "=", and as the next argument. The
// tests below rely on these differences: "--list=1" is refused, "--output" alone passes, and
// "--from" alone lacks its value.
constexpr console::HelpItem kOptions[] = {
    {"--list", "list them"},
    {"-o, --output=FILE", "write FILE"},
    {"--from FILE", "read FILE"},
};
// Given out of order on purpose: the expected table reads 0, 1, 2, 3, 99, with the two shared
// statuses merged in between.
constexpr console::HelpItem kExitStatuses[] = {{"0", "done"}, {"99", "a fault"}, {"3", "other"}};
// ProgramHelp holds only views and spans, so the arrays above must live as long as it does. At
// namespace scope they last for the whole run.
constexpr console::ProgramHelp kHelp = {
    .program = "tool",
    .synopsis = kSynopsis,
    .description = kDescription,
    .arguments = kArguments,
    .notes = kNotes,
    .options = kOptions,
    .exit_statuses = kExitStatuses,
};

// Lines as the console ends them.
std::string lines(std::initializer_list<std::string_view> texts) {
  std::string text;
  // The inner += returns the string itself, so the line end is appended to the same object. The
  // last line gets one too, which is what help_text must produce.
  for (const std::string_view line : texts) (text += line) += console::kConsoleLineEnd;
  return text;
}

TEST(HelpText, LaysOutTheSectionsAndTables) {
  // The whole text is compared, blanks included. A table's meanings start two blanks after its
  // longest name: "-o, --output=FILE" has 17 characters, so with the indent of two the option
  // meanings begin after 21 characters. In the arguments table "name" has 4, which puts "second
  // line" behind 8 blanks.
  EXPECT_EQ(console::help_text(kHelp),
            lines({"Usage: tool [name [y|n]]",
                   "       tool --list",
                   "       tool -h | --help | --version",
                   "",
                   "Does one thing.",
                   "",
                   "Arguments:",
                   "  name  what it works on;",
                   "        second line",
                   "  y|n   an answer",
                   "",
                   "Missing ones are asked for.",
                   "",
                   "Options:",
                   "  --list             list them",
                   "  -o, --output=FILE  write FILE",
                   "  --from FILE        read FILE",
                   "  -h, --help         write this help and exit",
                   "  --version          write the version and exit",
                   "  --                 end the options: the arguments after it are names",
                   "",
                   "Exit status:",
                   "  0   done",
                   "  1   an unexpected read or write failure, named in one line on standard error",
                   "  2   a usage error: an unknown option, a missing value",
                   "  3   other",
                   "  99  a fault",
                   "",
                   "Manual: man tool"}));
}

TEST(HelpText, AProgramWithoutArgumentsHasNoArgumentSection) {
  // The spans left out default to empty, which is the least a program can declare.
  const console::ProgramHelp bare = {.program = "bare"};
  const std::string text = console::help_text(bare);
  // "Options:" must follow the usage line after a single blank line, so an empty description may
  // not leave a blank line of its own behind.
  EXPECT_TRUE(text.starts_with(lines({"Usage: bare -h | --help | --version", "", "Options:"})));
  EXPECT_EQ(text.find("Arguments:"), std::string::npos);
}

TEST(AnswerOptions, TheProgramsOwnOptionsAndNamesAreLeftToIt) {
  // The first element spells out its type so that the braced list becomes a list of argument
  // vectors. Among the cases, "./--x" and "-x" do not begin with "--" and so are no concern of the
  // check, and "--output" passes without a value because its declared name shows the value after
  // "=", not as a separate argument.
  for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                               {"--list"},
                                               {"name", "--output=x"},
                                               {"./--x"},
                                               {"-x"},
                                               {"--output"},
                                               {"--from", "x"},
                                               {"--from=x"},
                                               // A value is taken whatever it looks like.
                                               {"--from", "--help"},
                                               // "--" ends the options.
                                               {"--", "--help"},
                                               {"--", "-h"},
                                               {"x", "--", "--nothing"}}) {
    EXPECT_FALSE(console::answer_help_or_version(args, kHelp)) << testing::PrintToString(args);
  }
}

// What standard error holds once the arguments are refused as a usage error.
std::string refusal(const std::vector<std::string>& args) {
  // The capture has to begin before the call. GoogleTest allows one capture of a stream at a time,
  // so the return below must end it before the next case starts another.
  testing::internal::CaptureStderr();
  try {
    console::answer_help_or_version(args, kHelp);
    // Reached only if the call returns instead of throwing. ADD_FAILURE does not leave the
    // function, so the capture is still closed.
    ADD_FAILURE() << "accepted " << testing::PrintToString(args);
  } catch (const console::ProgramExit& stop) {
    EXPECT_EQ(stop.code, console::kExitUnknownOption);
  }
  return testing::internal::GetCapturedStderr();
}

TEST(AnswerOptions, AnUnknownOptionEndsTheRunWithStatusTwo) {
  // Near misses of declared options: "--lists" and "--fromx" extend a name, "--outputx=1" does so
  // before its "=", and "--list=1" gives a value to an option that shows none. Matching must
  // therefore compare the whole word, not a prefix.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--lists"}, {"name", "--outputx=1"}, {"--list=1"}, {"--fromx"}}) {
    // The option is either the first or the second argument: for {"name", "--outputx=1"} it is the
    // second. The message quotes the argument in full, with its "=1".
    const std::string option = args[0].starts_with("--") ? args[0] : args[1];
    EXPECT_EQ(refusal(args),
              "tool: unknown option '" + option + "'\nTry 'tool --help' for more information.\n");
  }
}

TEST(AnswerOptions, AnOptionWithoutItsValueEndsTheRunWithStatusTwo) {
  // In the second case "--list" is accepted first, and the check must go on to find that nothing
  // follows "--from".
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--from"}, {"name", "--list", "--from"}}) {
    EXPECT_EQ(refusal(args),
              "tool: option '--from' needs a value\nTry 'tool --help' for more information.\n");
  }
}

TEST(AnswerOptions, MinusHAnywhereIsHelp) {
  // In the last case "-h" stands before the "--", so it still counts. Compare {"--", "-h"} above,
  // where it is a name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"-h", "x"}, {"x", "-h"}, {"x", "-h", "--", "y"}}) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(console::answer_help_or_version(args, kHelp)) << testing::PrintToString(args);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), console::help_text(kHelp));
  }
}

TEST(AnswerOptions, TheEndOfOptionsIsTakenOut) {
  std::size_t end = 0;
  // Only the first "--" is removed; the second comes after the end of the options and stays as a
  // name. One argument, "a", precedes it, so end becomes 1.
  EXPECT_EQ(console::without_end_of_options({"a", "--", "--b", "--"}, &end),
            (std::vector<std::string>{"a", "--b", "--"}));
  EXPECT_EQ(end, 1u);
  // The same variable is used again to show that it is written even without a "--": end goes from
  // 1 to 2, the full number of arguments.
  EXPECT_EQ(console::without_end_of_options({"a", "b"}, &end),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(end, 2u);
}

TEST(AnswerOptions, AUsageTextOfLinesIsWrittenAsItStands) {
  constexpr std::string_view kUsage[] = {"usage: old [name]", "", "  name  a name"};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"x", "--help"}}) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(console::answer_help_or_version(args, "old", kUsage));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              lines({"usage: old [name]", "", "  name  a name"}));
  }
  testing::internal::CaptureStderr();
  // EXPECT_THROW checks the exception's type only; the text is checked from the capture on the
  // next statement.
  EXPECT_THROW(console::answer_help_or_version({"--name"}, "old", kUsage), console::ProgramExit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "old: unknown option '--name'\nTry 'old --help' for more information.\n");
  EXPECT_FALSE(console::answer_help_or_version({"--", "-h"}, "old", kUsage));
}

// One program under test. The name serves three purposes: it is expected in the help, version and
// error texts, it labels the case in listings, and it is the test's name suffix, where GoogleTest
// accepts only letters, digits and underscores.
struct ProgramCase {
  const char* name;
  const char* path;  // in the build tree
  // The start of standard output when the first argument is taken as a
  // name: the program's banner, or glimpane's report.
  const char* named_start;
  bool asks_for_missing;  // the help says that missing arguments are asked for
};

const ProgramCase kPrograms[] = {
    {"fendlo", "bin/fendlo", " Translate utility -- .RUL to C\n", true},
    {"fendmir", "bin/fendmir", " Translate utility -- .RUL to Pascal\n", true},
    {"fendwyn", "bin/fendwyn", " Translate utility -- .RUL to Production rules\n", true},
    {"dbload", "bin/dbload", "Ovalith ASCII to dBASE file convertion, version 1.00\n", true},
    // The viewer asks nothing: its missing arguments have defaults.
    {"glimpane", "bin/glimpane", "can't find file ", false},
    // A companion reports on standard error: nothing on standard output.
    {"kbconsult", "bin/kbconsult", "", true},
};

// Names a case in test listings.
void PrintTo(const ProgramCase& program, std::ostream* out) {
  *out << program.name;
}

// GoogleTest builds a new fixture for each test and program, so a check that the directory is
// empty covers exactly the runs made by that test.
class HelpAndVersion : public testing::TestWithParam<ProgramCase> {
 protected:
  // Runs the current parameter's program inside the fixture's directory, so that files written
  // under relative names would show up there.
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

TEST_P(HelpAndVersion, HelpWritesTheHelpTextAlone) {
  const std::string name = GetParam().name;
  const testkit::ProgramResult result = run({"--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(result.out.starts_with("Usage: " + name + " ")) << result.out;
  EXPECT_TRUE(result.out.ends_with("\nManual: man " + name + "\n")) << result.out;
  // The leading "\n" ties a part to the start of a line. Status 2 is followed by three blanks
  // because the column is as wide as "99": one blank of padding, then the gap of two.
  for (const char* part :
       {"\nArguments:\n", "\nOptions:\n", "\n  -h, --help ", "\nExit status:\n  0 ",
        "\n  2   a usage error: an unknown option, a missing value\n", "\n  99  ", "./--name",
        "\n  --  "}) {
    EXPECT_NE(result.out.find(part), std::string::npos) << part;
  }
  // Comparing the two truth values tests both directions: the phrase must be present where
  // arguments are asked for and absent for glimpane.
  EXPECT_EQ(result.out.find("asked for") != std::string::npos, GetParam().asks_for_missing);
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_FALSE(line.ends_with(" ")) << line;
  }
  // -h and --help anywhere ask for the same.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-h"},
                                               {"LOAN", "--help"},
                                               {"--help", "--version"},
                                               {"-h", "LOAN"},
                                               {"LOAN", "-h"}}) {
    // The case {"--help", "--version"} gives the help text because the first of the two counts.
    // The version test below has the opposite order.
    const testkit::ProgramResult again = run(args);
    EXPECT_EQ(again.exit_code, 0) << args[0];
    EXPECT_EQ(again.out, result.out) << args[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_P(HelpAndVersion, VersionWritesTheVersionLineAlone) {
  // In the second case "x" is passed over and "--version" wins over the later "--help".
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"x", "--version", "--help"}}) {
    const testkit::ProgramResult result = run(args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out,
              std::string(GetParam().name) + " " + std::string(kbtools::kVersion) + "\n");
    EXPECT_EQ(result.err, "");
  }
}

TEST_P(HelpAndVersion, AnUnknownOptionIsRefusedBeforeTheBanner) {
  const std::string name = GetParam().name;
  // With {"--x", "--help"} the unknown option comes first, so it is refused and the later request
  // for help is not answered.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--x"}, {"LOAN", "--x"}, {"--x", "--help"}}) {
    const testkit::ProgramResult result = run(args);
    const std::string& option = args[0].starts_with("--") ? args[0] : args[1];
    EXPECT_EQ(result.exit_code, 2) << option;
    // An empty standard output is the proof that the refusal came before the banner.
    EXPECT_EQ(result.out, "") << option;
    EXPECT_EQ(result.err, name + ": unknown option '" + option + "'\nTry '" + name +
                              " --help' for more information.\n");
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_P(HelpAndVersion, OtherwiseTheArgumentsAreNames) {
  // A name that begins with -- written ./--name or after "--".
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--", "--help"}, {"./--help"}, {"-help"}, {"--", "-h"}}) {
    const testkit::ProgramResult result = run(args);
    // The directory is empty, so these names lead to no file there. A status of 0 would mean that
    // the argument had been answered as an option.
    EXPECT_NE(result.exit_code, 0) << args[0];
    std::string start = GetParam().named_start;
    // glimpane's report goes on with the file's name, which is the last argument in each of these
    // cases: {"--", "--help"} must give "can't find file --help".
    if (start.starts_with("can't find file ")) start += args.back();
    // Only the beginning is compared, since what a program writes after its banner differs. substr
    // accepts output shorter than the expected start and then simply compares unequal.
    EXPECT_EQ(result.out.substr(0, start.size()), start) << args[0];
    // Nothing of the program's input was taken for a file of its own.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path())) << args[0];
  }
}

// What the help texts say of names that begin with "--": a file is named
// ./--name, and a knowledge base's base name, which a full stop would cut,
// is typed at the prompt. Each case copies PAINT as --P.KBM and --P.RUL, or
// dbload's stock list under names that begin with "--".
struct DashNameCase {
  // The test's name suffix, so it must be unique in the table; that is why a second case for the
  // same program has a longer name.
  const char* name;
  const char* path;  // in the build tree
  std::vector<std::string> args;
  const char* input;
  int exit_code;
  // nullptr where no file is expected, as in the kbconsult cases.
  const char* written;  // the file the run writes
};

// The AfterEndOfOptions cases move typed answers into the arguments: fendlo's input "--P", "n",
// "n" becomes three arguments after "--". For dbload the output name also loses its extension, and
// "--OUT" must still produce "--OUT.DBF".
const DashNameCase kDashNames[] = {
    {"fendlo", "bin/fendlo", {}, "--P\nn\nn\n", 0, "--P.C"},
    {"fendmir", "bin/fendmir", {}, "--P\nn\n", 0, "--P.PAS"},
    {"fendwyn", "bin/fendwyn", {}, "--P\n", 0, "--P.PRL"},
    {"dbload", "bin/dbload", {"./--S.TXT", "./--F.TXT", "./--OUT.DBF", "/c"}, "", 0, "--OUT.DBF"},
    // COLOR=GREEN concludes SATIN, the third value of FINISH, at once.
    {"kbconsult", "bin/kbconsult", {"--answer", "COLOR=GREEN"}, "--P\n", 3, nullptr},
    // After "--" every argument is a name.
    {"fendloAfterEndOfOptions", "bin/fendlo", {"--", "--P", "n", "n"}, "", 0, "--P.C"},
    {"dbloadAfterEndOfOptions",
     "bin/dbload",
     {"--", "--S.TXT", "--F.TXT", "--OUT", "/c"},
     "",
     0,
     "--OUT.DBF"},
    {"kbconsultAfterEndOfOptions",
     "bin/kbconsult",
     {"--answer", "COLOR=GREEN", "--", "--P"},
     "",
     3,
     nullptr},
};

void PrintTo(const DashNameCase& c, std::ostream* out) {
  *out << c.name;
}

class DashNames : public testing::TestWithParam<DashNameCase> {};

TEST_P(DashNames, AreReachedAsTheHelpSays) {
  const DashNameCase& c = GetParam();
  testkit::TempDir dir;
  // All four files are copied for every case, whichever program it runs, so the table needs no
  // setup of its own.
  const std::pair<const char*, const char*> copies[] = {
      {"examples/kb/PAINT.KBM", "--P.KBM"},
      {"examples/kb/PAINT.RUL", "--P.RUL"},
      {"examples/dbload/STOCK_COMMA.TXT", "--S.TXT"},
      {"examples/dbload/STOCK_FIELDS.TXT", "--F.TXT"},
  };
  for (const auto& [from, to] : copies) {
    // This form of copy_file throws when it fails, so a missing example ends the test here rather
    // than as a puzzling exit status later.
    std::filesystem::copy_file(testkit::source_file(from), dir.path() / to);
  }
  testkit::ProgramRun run;
  run.program = testkit::built_program(c.path);
  run.args = c.args;
  run.input = c.input;
  run.directory = dir.path();
  const testkit::ProgramResult result = testkit::run_program(run);
  EXPECT_EQ(result.exit_code, c.exit_code) << result.out << result.err;
  EXPECT_EQ(result.out.find("ERROR"), std::string::npos) << result.out;
  // The check is skipped for nullptr, which must not be turned into a path.
  if (c.written != nullptr) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / c.written)) << c.written;
  }
}

// The function supplies readable suffixes in place of indexes, as in
// "Programs/DashNames.AreReachedAsTheHelpSays/fendlo".
INSTANTIATE_TEST_SUITE_P(Programs, DashNames, testing::ValuesIn(kDashNames),
                         [](const testing::TestParamInfo<DashNameCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_P(HelpAndVersion, AFailedWriteIsAnIoFailure) {
  for (const char* option : {"--help", "--version"}) {
    // /dev/full accepts being opened but fails writes with "no space left". The shell does the
    // redirection, and the single quotes keep blanks in the two paths from splitting them.
    const std::string command = "'" + testkit::built_program(GetParam().path) + "' " + option +
                                " >/dev/full 2>'" + dir_.file("err") + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code. WEXITSTATUS has a meaning only after a
    // normal exit, hence the ASSERT, which stops the test otherwise.
    ASSERT_TRUE(WIFEXITED(status)) << option;
    // Status 1 is the shared one for an unexpected write failure, distinct from the 2 of a usage
    // error.
    EXPECT_EQ(WEXITSTATUS(status), 1) << option;
    EXPECT_EQ(testkit::console_text(testkit::read_file(dir_.file("err"))),
              std::string(GetParam().name) + ": standard output: No space left on device\n")
        << option;
    std::filesystem::remove(dir_.file("err"));
  }
}

// The prefix "Programs" may be used again because the suite's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Programs, HelpAndVersion, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
