// Whole runs of fendwyn: the command line and the prompt, the base name's
// normalisation, every message with its exit code and the output it leaves.
#include "toprl/fendwyn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/program_exit.h"
#include "kbread/translator_shell.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"
#include "testkit/translator_shell_faults.h"
#include "toprl/test_support.h"

namespace toprl {
namespace {

namespace fs = std::filesystem;

// The texts are spelled out here instead of being built from kTitle and kVersion, so a change to
// either constant in messages.h shows up as a failing run. Only the maker's notice between them is
// taken from the shared constants.
const std::string kBanner = std::string(" Translate utility -- .RUL to Production rules\n\n") +
                            std::string(kbread::kMakerNotice[0]) + "\n" +
                            std::string(kbread::kMakerNotice[1]) + "\n Version 1.32\n\n";
const std::string kPrompt = "Enter the file to translate: ";
// What write_rules_heading leaves: the title line and two empty lines, each ended by CR LF. A run
// that stops before its first rule leaves exactly this in the output file.
const std::string kHeading = "RULES FOR PAINT;\r\n\r\n\r\n";

class FendwynTest : public ::testing::Test {
 protected:
  // The PAINT example in the scratch directory (or in a folder of it).
  void copy_paint(const fs::path& folder = {}) {
    fs::create_directories(dir_.path() / folder);
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/PAINT") + extension),
                    dir_.path() / folder / (std::string("PAINT") + extension));
    }
  }
  std::string file(const fs::path& name) const { return testkit::read_file(dir_.path() / name); }
  bool exists(const fs::path& name) const { return fs::exists(dir_.path() / name); }
  std::string golden() const {
    return testkit::read_file(testkit::source_file("examples/kb/PAINT.PRL"));
  }

  // googletest builds a new fixture object for every TEST_F, so each test starts in a directory of
  // its own and cannot see a .PRL left by another.
  testkit::TempDir dir_;
};

TEST_F(FendwynTest, OneArgumentTranslatesAtOnceAndSaysNothingMore) {
  copy_paint();
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 0);
  // Equality, not a search: any progress or closing message after the banner would fail here.
  EXPECT_EQ(run.screen, kBanner);
  EXPECT_EQ(file("PAINT.PRL"), golden());
}

TEST_F(FendwynTest, FurtherArgumentsAreIgnored) {
  copy_paint();
  const RunResult run = run_in(dir_.path(), {"PAINT", "n", "OTHER"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.screen, kBanner);
  EXPECT_EQ(file("PAINT.PRL"), golden());
}

TEST_F(FendwynTest, WithoutAnArgumentTheNameIsAskedFor) {
  copy_paint();
  const RunResult run = run_in(dir_.path(), {}, "PAINT\n");
  EXPECT_EQ(run.code, 0);
  // The screen holds no line end after the prompt, because the typed newline is input and the
  // program adds none of its own. At end of input it does add one, as the read failure test
  // expects.
  EXPECT_EQ(run.screen, kBanner + kPrompt);
  EXPECT_EQ(file("PAINT.PRL"), golden());
}

TEST_F(FendwynTest, AnEmptyAnswerNamesTheFilesByTheirExtensions) {
  copy_paint();
  // The first line end is the empty answer; the "k" after it serves as the key press that the
  // error stop waits for.
  const RunResult run = run_in(dir_.path(), {}, "\nk");
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(run.screen, kBanner + kPrompt + "ERROR: .KBM FILE NOT FOUND\npress any key...\n");
  EXPECT_FALSE(exists(".PRL"));
}

TEST_F(FendwynTest, AnEmptyAnswerFindsFilesNamedOnlyByTheirExtensions) {
  copy_paint();
  // An empty base name leaves just the extensions, so the files looked for are ".KBM" and ".RUL",
  // and the output becomes ".PRL".
  fs::rename(dir_.path() / "PAINT.KBM", dir_.path() / ".KBM");
  fs::rename(dir_.path() / "PAINT.RUL", dir_.path() / ".RUL");
  const RunResult run = run_in(dir_.path(), {}, "\n");
  EXPECT_EQ(run.code, 0);
  const std::string expected = golden();
  // The heading carries the base name, here empty, so only the first line differs from the golden
  // file. The substr drops that line and keeps everything from its CR LF on.
  EXPECT_EQ(file(".PRL"), "RULES FOR ;" + expected.substr(expected.find("\r\n")));
}

TEST_F(FendwynTest, EndOfInputAtThePromptIsAReadFailure) {
  copy_paint();
  const RunResult run = run_in(dir_.path(), {});
  // Code 1 marks an unexpected I/O failure, as opposed to 99 for a fault the program reports
  // itself; the message therefore arrives in run.failure and not on the screen.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.screen, kBanner + kPrompt + "\n");
  EXPECT_NE(run.failure, "");
}

TEST_F(FendwynTest, BaseNameIsNormalised) {
  // One leading blank is dropped, then the name is cut at its first blank or full stop:
  // "PAINT.X.Y" and "PAINT.RUL junk" both give "PAINT". A folder stays part of the name, so
  // "sub/PAINT" appears in the heading too.
  const struct {
    std::vector<std::string> args;
    std::string typed;
    std::string kbname;  // the name the files and the heading take
  } cases[] = {
      {{" PAINT"}, "", "PAINT"},        {{"PAINT.KBM"}, "", "PAINT"},
      {{"PAINT.X.Y"}, "", "PAINT"},     {{}, "PAINT X\n", "PAINT"},
      {{}, " PAINT\n", "PAINT"},        {{}, "PAINT.RUL junk\n", "PAINT"},
      {{"sub/PAINT"}, "", "sub/PAINT"}, {{}, "sub/PAINT.KBM\n", "sub/PAINT"},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case; otherwise the PAINT.PRL of an earlier case could satisfy a
    // later one that wrote nothing.
    testkit::TempDir dir;
    // For a plain "PAINT" the parent path is empty, and create_directories then gets the existing
    // scratch directory, which it accepts.
    const fs::path folder = fs::path(c.kbname).parent_path();
    fs::create_directories(dir.path() / folder);
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file(std::string("examples/kb/PAINT") + extension),
                    dir.path() / (c.kbname + extension));
    }
    const RunResult run = run_in(dir.path(), c.args, c.typed);
    EXPECT_EQ(run.code, 0) << c.kbname << ": " << run.screen;
    const std::string prl = testkit::read_file(dir.path() / (c.kbname + ".PRL"));
    const std::string expected = golden();
    EXPECT_EQ(prl, "RULES FOR " + c.kbname + ";" + expected.substr(expected.find("\r\n")))
        << c.kbname;
  }
}

TEST_F(FendwynTest, NormalisationCanLeaveADifferentName) {
  copy_paint();
  // With two leading blanks, one is dropped and the cut falls at the other, which leaves an empty
  // name and the message for ".KBM". In "my.kbs/PAINT" the first full stop is the folder's, so the
  // name becomes "my".
  const struct {
    std::vector<std::string> args;
    std::string typed;
    std::string message;
  } cases[] = {
      {{"  PAINT"}, "", "ERROR: .KBM FILE NOT FOUND\n"},         // only one leading blank goes
      {{"my.kbs/PAINT"}, "", "ERROR: my.KBM FILE NOT FOUND\n"},  // a full stop in a folder cuts too
      {{"paint"}, "", "ERROR: paint.KBM FILE NOT FOUND\n"},      // letter case stays as typed
      {{}, "  PAINT\n", "ERROR: .KBM FILE NOT FOUND\n"},
  };
  for (const auto& c : cases) {
    const RunResult run = run_in(dir_.path(), c.args, c.typed);
    EXPECT_EQ(run.code, 99);
    // The prompt is on the screen only when no argument was given; the rest of the expected text
    // is the same for both ways of naming the file.
    EXPECT_EQ(run.screen,
              kBanner + (c.args.empty() ? kPrompt : "") + c.message + "press any key...\n");
  }
}

// The shared shell's faults, in-process, and the unexpected read and write
// failures of the program; the master file's absence is reported in
// capitals.
testkit::Translator fendwyn() {
  // .output has to match the base name in .args: "K" gives "K.PRL". An empty .asking_args is the
  // command line that makes fendwyn ask, and .first_question is what it then shows.
  return {.name = "Fendwyn",
          .run = run_fendwyn,
          .args = {"K"},
          .banner = kBanner,
          .output = "K.PRL",
          .master_not_found = " FILE NOT FOUND",
          .program = "fendwyn",
          .asking_args = {},
          .first_question = kPrompt};
}

// The prefix Fendwyn can be used for both instantiations because googletest joins it with the
// suite name, and the two suites differ.
INSTANTIATE_TEST_SUITE_P(Fendwyn, TranslatorShellFault, testkit::shell_faults_of(fendwyn()),
                         testkit::shell_fault_name);
INSTANTIATE_TEST_SUITE_P(Fendwyn, TranslatorIoFailure, testkit::io_failures_of(fendwyn()),
                         testkit::io_failure_name);

TEST_F(FendwynTest, AnExistingOutputFileIsReplaced) {
  copy_paint();
  // Filler that would remain behind a shorter new text if the output were opened without
  // truncation.
  testkit::write_file(dir_.path() / "PAINT.PRL", std::string(5000, 'x'));
  EXPECT_EQ(run_in(dir_.path(), {"PAINT"}).code, 0);
  EXPECT_EQ(file("PAINT.PRL"), golden());
}

TEST_F(FendwynTest, MisspeltFactorLeavesTheRulesWrittenSoFar) {
  // The RED branch is a leaf and gives a complete rule; the GREEN branch asks COLOUR, which the
  // master file spells COLOR. The drawing characters stand in an ordinary literal because a raw
  // string would keep the \x escapes as text.
  testkit::write_kb(dir_.path(),
                    R"(
factor COLOR = RED, GREEN
result FINISH = GLOSS, MATT
rules
Rules induced for PAINT

Decision tree
QUESTION: COLOR ??
)"
                    "\xC3\xC4\xC4\xC4 RED: GLOSS\n\xC0\xC4\xC4\xC4 GREEN: COLOUR ??\n",
                    "PAINT");
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(run.screen, kBanner +
                            "error processing factor COLOUR\n"
                            "ERROR: Check .KBM and .RUL files for factor spelling.\n"
                            "press any key...\n");
  EXPECT_EQ(file("PAINT.PRL"), kHeading +
                                   "\r\nRULE   FINISH1\r\nIF     COLOR       IS RED \r\n"
                                   "THEN   FINISH IS GLOSS\r\n");
}

TEST_F(FendwynTest, UnreadableThresholdLeavesTheHeading) {
  // SIZE has no values, so it is a numeric question and its first branch line must hold a
  // threshold. "small" has no digit, and walk_node reads the threshold before it writes a rule, so
  // only the heading is left.
  testkit::write_kb(dir_.path(),
                    "factor SIZE\nresult FINISH = GLOSS\nrules\nR\n\nT\nQUESTION: SIZE ??\n"
                    "\xC3\xC4\xC4\xC4 small: GLOSS\n",
                    "PAINT");
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 99);
  EXPECT_EQ(run.screen,
            kBanner + "ERROR: error in files - can't read a number\npress any key...\n");
  EXPECT_EQ(file("PAINT.PRL"), kHeading);
}

TEST_F(FendwynTest, FullDiskIsAWriteFailure) {
  copy_paint();
  // Opening /dev/full succeeds and writing to it fails with "No space left on device", so the
  // fault appears in the middle of a run and not when the output is opened.
  fs::create_symlink("/dev/full", dir_.path() / "PAINT.PRL");
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.screen, kBanner);
  EXPECT_EQ(run.failure, "PAINT.PRL: No space left on device");
}

TEST_F(FendwynTest, UnreadableRuleFileIsAReadFailure) {
  copy_paint();
  // create_symlink fails when the name already exists, so the copied rule file has to go first.
  fs::remove(dir_.path() / "PAINT.RUL");
  fs::create_symlink("/proc/self/mem", dir_.path() / "PAINT.RUL");  // opens, reading fails
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.screen, kBanner);
  EXPECT_EQ(run.failure, "PAINT.RUL: Input/output error");
  // The heading is written before the first rule line is read, and it must reach the file even
  // though the run ends in a read failure.
  EXPECT_EQ(file("PAINT.PRL"), kHeading);
}

TEST_F(FendwynTest, ARuleFileThatIsADirectoryIsNotFound) {
  copy_paint();
  fs::remove(dir_.path() / "PAINT.RUL");
  // Linux lets a directory be opened for reading and fails only at the read. The expected result
  // is still the reported fault with code 99, not the I/O failure of the test above.
  fs::create_directory(dir_.path() / "PAINT.RUL");
  const RunResult run = run_in(dir_.path(), {"PAINT"});
  EXPECT_EQ(run.code, 99);
  EXPECT_NE(run.screen.find("ERROR: PAINT.RUL file not found\n"), std::string::npos) << run.screen;
}

// The real program, with its standard input and output.

TEST_F(FendwynTest, ProgramAsksForTheNameOnItsInput) {
  copy_paint();
  const testkit::ProgramResult result = run_binary(dir_.path(), {}, "PAINT\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, kBanner + kPrompt);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(file("PAINT.PRL"), golden());
}

TEST_F(FendwynTest, ProgramStopsWithCode99AndDoesNotHangWithoutAKey) {
  // No key is supplied, so the wait after "press any key..." has to end by itself for the program
  // to finish with its code.
  const testkit::ProgramResult result = run_binary(dir_.path(), {"PAINT"});
  EXPECT_EQ(result.exit_code, 99);
  EXPECT_EQ(result.out, kBanner + "ERROR: PAINT.KBM FILE NOT FOUND\npress any key...\n");
  EXPECT_EQ(result.err, "");
}

}  // namespace
}  // namespace toprl
