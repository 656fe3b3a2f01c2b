/*
 * Exercises the translators' shared start-up steps against a scripted console, which serves typed
 * lines from a string and collects what is written. An error stop arrives here as a thrown
 * console::ProgramExit, and input that runs out as console::IoFailure, so both can be checked
 * without ending the test program.
 */
#include "kbread/translator_shell.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace kbread {
namespace {

// The steps run in order: "  LOAN" loses one blank, and the cut at the next one leaves nothing.
// The full stop is looked for in the whole path, so "a.b/LOAN" gives "a".
TEST(NormaliseKbname, AsTyped) {
  const struct {
    std::string typed, name;
  } cases[] = {
      {"LOAN", "LOAN"},
      {" LOAN", "LOAN"},
      {"  LOAN", ""},
      {"LOAN.KBM", "LOAN"},
      {"LOAN X", "LOAN"},
      {"dir/sub/Loan", "dir/sub/Loan"},
      {"a.b/LOAN", "a"},
      {"C:\\KB\\LOAN", "C:\\KB\\LOAN"},
      {"", ""},
      {" ", ""},
      {"loan.x y", "loan"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalise_kbname(c.typed), c.name) << '"' << c.typed << '"';
}

// The name comes back unnormalised: " LOAN X" keeps its leading blank and its second word.
TEST(TakeKbname, FromTheArgumentsOrThePrompt) {
  testkit::ScriptedConsole quiet;
  EXPECT_EQ(take_kbname(quiet, {"LOAN", "y"}), "LOAN");
  EXPECT_EQ(quiet.output(), "");
  testkit::ScriptedConsole asked(" LOAN X\n");
  EXPECT_EQ(take_kbname(asked, {}), " LOAN X");
  EXPECT_EQ(asked.output(), "Enter the file to translate: ");
  testkit::ScriptedConsole ended;
  EXPECT_THROW(take_kbname(ended, {}), console::IoFailure);
}

TEST(TakeKbname, LongNamesAreUsedWhole) {
  const std::string name = "dir/" + std::string(400, 'k');
  testkit::ScriptedConsole quiet;
  EXPECT_EQ(take_kbname(quiet, {name}), name);
  testkit::ScriptedConsole asked(name + "\n");
  EXPECT_EQ(take_kbname(asked, {}), name);
}

// Index 1 is the argument after the base name. The console has no input, so an attempt to read
// would throw. An empty argument counts as on, because only a first n or N turns the option off.
TEST(TakeOption, CommandLineAnswersAreNotChecked) {
  testkit::ScriptedConsole console;
  const struct {
    std::string answer;
    bool on;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"No", false}, {"x", true}, {"", true}};
  for (const auto& c : cases)
    EXPECT_EQ(take_option(console, {"K", c.answer}, 1, "Q: "), c.on) << c.answer;
  EXPECT_EQ(console.output(), "");
}

// The lines "x", "" and "maybe" are passed over, and "No thanks" settles it by its first letter;
// "rest" staying unread shows that reading stops there.
TEST(TakeOption, PromptedAnswersAreReadAgainWithoutANewPrompt) {
  testkit::ScriptedConsole console("x\n\nmaybe\nNo thanks\nrest\n");
  EXPECT_FALSE(take_option(console, {"K"}, 1, "Do you want text included [y/n]: "));
  EXPECT_EQ(console.output(), "Do you want text included [y/n]: ");
  EXPECT_EQ(console.unread(), "rest\n");
  testkit::ScriptedConsole yes("yes\n");
  EXPECT_TRUE(take_option(yes, {}, 1, "Q: "));
  testkit::ScriptedConsole ended("x\n");
  EXPECT_THROW(take_option(ended, {}, 1, "Q: "), console::IoFailure);
}

TEST(Banner, SixLines) {
  testkit::ScriptedConsole console;
  write_banner(console, " Translate utility -- .RUL to C", " version 1.32 ");
  EXPECT_EQ(console.output(), " Translate utility -- .RUL to C\n\n" + std::string(kMakerNotice[0]) +
                                  "\n" + std::string(kMakerNotice[1]) + "\n version 1.32 \n\n");
}

TEST(OpenFiles, MissingRuleFileAndUncreatableOutputStop) {
  testkit::TempDir dir;
  testkit::ScriptedConsole console;
  try {
    open_rule_file(console, dir.file("LOAN.RUL"));
    ADD_FAILURE();
  } catch (const console::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 99);
  }
  EXPECT_EQ(console.output(),
            "ERROR: " + dir.file("LOAN.RUL") + " file not found\npress any key...");
  testkit::ScriptedConsole second;
  EXPECT_THROW(create_output_file(second, dir.file("no/such/dir/LOAN.C"), {}),
               console::ProgramExit);
  // The message begins with a blank of its own, hence the two blanks after "ERROR:".
  EXPECT_EQ(second.output(), "ERROR:  disk error\npress any key...");
}

#ifndef _WIN32
// Output and input are one file under two names, so comparing paths would not be enough, and the
// refusal must come before anything is truncated. The inputs are read back after each attempt to
// show it.
TEST(CreateOutputFile, AnInputUnderAnotherNameIsRefusedAndLeftAsItIs) {
  testkit::TempDir dir;
  const std::string master = dir.file("LOAN.KBM");
  const std::string rules = dir.file("LOAN.RUL");
  testkit::write_file(master, "master bytes");
  testkit::write_file(rules, "rule lines\r\n");
  const struct {
    std::string name;
    std::string input;
    bool hard;
  } cases[] = {{"hard link to the master file", master, true},
               {"symbolic link to the master file", master, false},
               {"hard link to the rule file", rules, true},
               {"symbolic link to the rule file", rules, false}};
  for (const auto& c : cases) {
    const std::string output = dir.file("LOAN.C");
    // Takes away the previous case's link, not the file it leads to; making a link fails while the
    // name exists.
    std::filesystem::remove(output);
    if (c.hard) {
      std::filesystem::create_hard_link(c.input, output);
    } else {
      std::filesystem::create_symlink(c.input, output);
    }
    testkit::ScriptedConsole console;
    EXPECT_THROW(create_output_file(console, output, {master, rules}), console::ProgramExit)
        << c.name;
    EXPECT_EQ(console.output(), "ERROR:  disk error\npress any key...") << c.name;
    EXPECT_EQ(testkit::read_file(master), "master bytes") << c.name;
    EXPECT_EQ(testkit::read_file(rules), "rule lines\r\n") << c.name;
  }
  // Another file of the same name is replaced.
  std::filesystem::remove(dir.file("LOAN.C"));
  // The last case's symbolic link must be gone by now, or this write could go through it into the
  // rule file.
  testkit::write_file(dir.file("LOAN.C"), "old text");
  testkit::ScriptedConsole console;
  // Nothing is written before close, so an empty file shows that the old text is gone.
  create_output_file(console, dir.file("LOAN.C"), {master, rules})->close();
  EXPECT_EQ(testkit::read_file(dir.file("LOAN.C")), "");
}
#endif

}  // namespace
}  // namespace kbread
