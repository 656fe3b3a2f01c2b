// The kbbuild program as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

testkit::ProgramResult kbbuild(const testkit::TempDir& dir, std::vector<std::string> args) {
  return testkit::run_program(
      {testkit::built_program("bin/kbbuild"), std::move(args), std::nullopt, dir.path()});
}

std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kGood = "factor A = x, y\nresult R = p\ntree\n? A\n  p\n  p\n";

TEST(KbbuildProgram, WritesBothFilesNamedAfterTheDescription) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "Small.kb", kGood);
  fs::create_directory(dir.path() / "out");
  EXPECT_EQ(kbbuild(dir, {"Small.kb", "out"}).exit_code, 0);
  EXPECT_EQ(listing(dir.path() / "out"), (std::vector<std::string>{"Small.KBM", "Small.RUL"}));
  EXPECT_EQ(kbbuild(dir, {"Small.kb"}).exit_code, 0);
  EXPECT_EQ(testkit::read_file(dir.path() / "Small.RUL"),
            testkit::read_file(dir.path() / "out" / "Small.RUL"));
  EXPECT_EQ(testkit::read_file(dir.path() / "Small.RUL").substr(0, 21), "Rules induced for Sma");
}

// A fault: the place, the line and a caret; exit 99; the files that were
// there stay as they were, and nothing else is left behind.
TEST(KbbuildProgram, AFaultLeavesNoFileAndKeepsTheOldOnes) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.kb", kGood + "  p\n");
  testkit::write_file(dir.path() / "K.KBM", "old master");
  const auto run = kbbuild(dir, {"K.kb"});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "K.kb:7:3: the question on A has 2 branches: this is one more\n  p\n  ^\n");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"K.KBM", "K.kb"}));
  EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), "old master");
}

// A run killed outright (SIGKILL, or a signal it does not catch) while it
// builds leaves no file of its own beside the targets: what it builds has
// no name until it takes the target's.
TEST(KbbuildProgram, AKilledRunLeavesNothingBehind) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "Windows makes no file without a name: a run killed there leaves its "
                    "temporary file beside the target";
  }
  testkit::TempDir dir;
  const std::string kbbuild = testkit::built_program("bin/kbbuild");
  const std::string awk = testkit::source_file("bench/translate/make_kb.awk");
  testkit::run_program({"/bin/sh",
                        {"-c", "cd '" + dir.path().string() + "' && awk -f '" + awk + "' > B.kb"},
                        std::nullopt,
                        {}});
  for (const std::string signal : {"KILL", "USR1", "TERM"}) {
    for (const std::string delay : {"0.01", "0.05", "0.1"}) {
      testkit::run_program(
          {"/bin/sh",
           {"-c", "cd '" + dir.path().string() + "' && { '" + kbbuild + "' B.kb & sleep " + delay +
                      "; kill -" + signal + " $!; wait; }"},
           std::nullopt,
           {}});
      for (const std::string& name : listing(dir.path())) {
        EXPECT_TRUE(name == "B.kb" || name == "B.KBM" || name == "B.RUL")
            << name << " after SIG" << signal << " at " << delay << " s";
      }
    }
  }
}

TEST(KbbuildProgram, CommandLine) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.kb", kGood);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{
           {{"--bogus"},
            2,
            "kbbuild: unknown option '--bogus'\nTry 'kbbuild --help' for more information.\n"},
           {{}, 2, "kbbuild: no description named\nTry 'kbbuild --help'"},
           {{"K.kb", ".", "more"}, 2, "kbbuild: a description and a directory at most\nTry"},
           // Faults that every program reports alike, exit 99.
           {{"missing.kb"}, 99, "kbbuild: missing.kb: file not found\n"},
           {{"."}, 99, "kbbuild: .: is a directory\n"},
           {{"K.kb", "no/such/dir"}, 1, "kbbuild: no/such/dir/K.RUL"},
       }) {
    const auto run = kbbuild(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(run.err.find(c.err), 0u) << run.err;
  }
  const auto help = kbbuild(dir, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.find("Usage: kbbuild DESCRIPTION [DIRECTORY]\n"), 0u);
  EXPECT_EQ(kbbuild(dir, {"--version"}).out.find("kbbuild 1."), 0u);
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"K.kb"}));
}

// A description named like the master file would be replaced by it.
TEST(KbbuildProgram, RefusesToReplaceItsDescription) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.KBM", kGood);
  const auto run = kbbuild(dir, {"K.KBM"});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), kGood);
}

}  // namespace
