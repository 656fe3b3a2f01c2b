// The kbbuild program as a user runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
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
  EXPECT_EQ(help.out.find("Usage: kbbuild [--name NAME] DESCRIPTION [DIRECTORY]\n"), 0u);
  EXPECT_EQ(kbbuild(dir, {"--version"}).out.find("kbbuild 1."), 0u);
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"K.kb"}));
}

// Standard input has no name: --name gives it, or kbdump's heading on the
// first line; a fault counts the heading among the lines. --name names a
// file's knowledge base too. What is refused writes nothing.
TEST(KbbuildProgram, TheNameOfADescriptionOnStandardInput) {
  const std::string heading = "; Age, written by kbdump; kbbuild builds it back.\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string err;                 // its start
    std::vector<std::string> files;  // in the directory afterwards, K.kb aside
  };
  const std::string try_help = "\nTry 'kbbuild --help' for more information.\n";
  for (const Case& c : std::vector<Case>{
           {{"-"}, heading + kGood, 0, "", {"Age.KBM", "Age.RUL"}},
           {{"-", "out"}, heading + kGood, 0, "", {"out/Age.KBM", "out/Age.RUL"}},
           {{"--name", "Other", "-"}, heading + kGood, 0, "", {"Other.KBM", "Other.RUL"}},
           {{"--name=Other", "-"}, kGood, 0, "", {"Other.KBM", "Other.RUL"}},
           {{"--name", "Other", "K.kb"}, "", 0, "", {"Other.KBM", "Other.RUL"}},
           {{"-"},
            heading + kGood + "  p\n",
            99,
            "standard input:8:3: the question on A has 2 branches",
            {}},
           {{"-"},
            kGood,
            2,
            "kbbuild: a description on standard input needs --name NAME or kbdump's heading" +
                try_help,
            {}},
           {{"-"}, "", 2, "kbbuild: a description on standard input needs", {}},
           {{"-"}, "; Age, written by hand.\n" + kGood, 2, "kbbuild: a description on", {}},
           {{"--name",
             "A\x0D"
             "B",
             "-"},
            kGood,
            99,
            "kbbuild: A\\x0DB: a knowledge base's name cannot hold a control byte\n",
            {}},
           {{"-"},
            "; A\x01, written by kbdump; kbbuild builds it back.\n" + kGood,
            99,
            "kbbuild: A\\x01: a knowledge base's name cannot hold a control byte\n",
            {}},
           {{"--name", "../Up", "K.kb"},
            "",
            99,
            "kbbuild: ../Up: a knowledge base's name cannot hold a folder separator\n",
            {}},
           {{"--name", "", "K.kb"}, "", 2, "kbbuild: a knowledge base's name cannot be empty", {}},
           {{"K.kb", "--name"}, "", 2, "kbbuild: option '--name' needs a value" + try_help, {}},
       }) {
    testkit::TempDir dir;
    testkit::write_file(dir.path() / "K.kb", kGood);
    fs::create_directory(dir.path() / "out");
    const auto run =
        testkit::run_program({testkit::built_program("bin/kbbuild"), c.args, c.input, dir.path()});
    const std::string shown = c.args.front() + " " + c.args.back();
    EXPECT_EQ(run.exit_code, c.exit_code) << shown << "\n" << run.err;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << shown;
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
      const std::string name = fs::relative(e.path(), dir.path()).generic_string();
      if (name != "K.kb" && name != "out") files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files) << shown;
    if (c.exit_code == 0) {
      const std::string rules = testkit::read_file(dir.path() / c.files.back());
      EXPECT_EQ(rules.find("Rules induced for " + fs::path(c.files.back()).stem().string()), 0u)
          << shown;
    }
  }
}

// What kbdump writes, kbbuild builds back through a pipe: the same pair.
TEST(KbbuildProgram, BuildsBackWhatKbdumpWritesThroughAPipe) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a pipe of the POSIX shell";
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "Age.kb", kGood);
  ASSERT_EQ(kbbuild(dir, {"Age.kb"}).exit_code, 0);
  fs::create_directory(dir.path() / "out");
  const auto run =
      testkit::run_program({"/bin/sh",
                            {"-c", "'" + testkit::built_program("bin/kbdump") + "' Age | '" +
                                       testkit::built_program("bin/kbbuild") + "' - out"},
                            std::nullopt,
                            dir.path()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(listing(dir.path() / "out"), (std::vector<std::string>{"Age.KBM", "Age.RUL"}));
  for (const std::string file : {"Age.KBM", "Age.RUL"}) {
    EXPECT_EQ(testkit::read_file(dir.path() / "out" / file), testkit::read_file(dir.path() / file));
  }
}

// A description named like the master file would be replaced by it.
TEST(KbbuildProgram, RefusesToReplaceItsDescription) {
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.KBM", kGood);
  const auto run = kbbuild(dir, {"K.KBM"});
  EXPECT_EQ(run.exit_code, 99);
  EXPECT_EQ(testkit::read_file(dir.path() / "K.KBM"), kGood);
}

// A rebuilt file keeps the mode of the one it replaces; a name that is a
// symbolic link into a shared folder stays a link, and the file it leads
// to is the one replaced.
TEST(KbbuildProgram, ARebuildKeepsModesAndLinks) {
  if (testkit::windows_programs()) GTEST_SKIP() << "POSIX modes and links";
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "K.kb", kGood);
  ASSERT_EQ(kbbuild(dir, {"K.kb"}).exit_code, 0);
  const std::string master = testkit::read_file(dir.path() / "K.KBM");
  const std::string rules = testkit::read_file(dir.path() / "K.RUL");
  fs::create_directory(dir.path() / "shared");
  fs::rename(dir.path() / "K.KBM", dir.path() / "shared" / "K.KBM");
  fs::rename(dir.path() / "K.RUL", dir.path() / "shared" / "K.RUL");
  fs::create_symlink("shared/K.KBM", dir.path() / "K.KBM");
  fs::create_symlink(dir.path() / "shared" / "K.RUL", dir.path() / "K.RUL");
  const auto mode = [&](const std::string& name) {
    struct stat info {};
    EXPECT_EQ(stat((dir.path() / "shared" / name).c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  for (const auto& [master_mode, rules_mode] : {std::pair{0600, 0640}, std::pair{0444, 0604}}) {
    testkit::write_file(dir.path() / "shared" / "K.KBM", "old");
    testkit::write_file(dir.path() / "shared" / "K.RUL", "old");
    fs::permissions(dir.path() / "shared" / "K.KBM", static_cast<fs::perms>(master_mode));
    fs::permissions(dir.path() / "shared" / "K.RUL", static_cast<fs::perms>(rules_mode));
    const auto run = kbbuild(dir, {"K.kb"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "K.KBM"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "K.RUL"));
    EXPECT_EQ(testkit::read_file(dir.path() / "shared" / "K.KBM"), master);
    EXPECT_EQ(testkit::read_file(dir.path() / "shared" / "K.RUL"), rules);
    EXPECT_EQ(mode("K.KBM"), static_cast<unsigned>(master_mode));
    EXPECT_EQ(mode("K.RUL"), static_cast<unsigned>(rules_mode));
    EXPECT_EQ(listing(dir.path() / "shared"), (std::vector<std::string>{"K.KBM", "K.RUL"}));
  }
}

// A write that fails names the file being written, as the user knows it.
TEST(KbbuildProgram, AFailedWriteNamesTheFile) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a file size limit of POSIX";
  testkit::TempDir dir;
  // A rule file of some 4 KiB, beyond the limit of 1 KiB.
  std::string values = "v0";
  std::string branches = "  p\n";
  for (int v = 1; v < 200; ++v) {
    values += ", v" + std::to_string(v);
    branches += "  p\n";
  }
  testkit::write_file(dir.path() / "B.kb",
                      "factor A = " + values + "\nresult R = p\ntree\n? A\n" + branches);
  const auto run =
      testkit::run_program({"/bin/sh",
                            {"-c", "trap '' XFSZ; ulimit -f 1; exec '" +
                                       testkit::built_program("bin/kbbuild") + "' B.kb"},
                            std::nullopt,
                            dir.path()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "kbbuild: ./B.RUL: File too large\n");
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"B.kb"}));
}

// A line longer than any the language needs is a fault, found with little
// memory however long the line is, as soon as the line is read past that
// length (a line that never ends too); a comment line that long is skipped.
TEST(KbbuildProgram, LongLinesUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  if (testkit::windows_programs()) GTEST_SKIP() << "a memory limit of POSIX";
  testkit::TempDir dir;
  testkit::write_file(dir.path() / "good.kb", kGood);
  const std::string kbbuild = "'" + testkit::built_program("bin/kbbuild") + "'";
  // Lines of 300 MB, and of 400 MB with no end: what writes one, exit 141
  // (SIGPIPE) when the reader stops before its end, writes it in the file
  // "written".
  const auto x = [](const char* megabytes) {
    return std::string("{ head -c ") + megabytes +
           "000000 /dev/zero | tr '\\0' x; echo $? > written; }";
  };
  const std::string too_long =
      ":1:262145: a line holds at most 262144 characters (a comment line may be longer)\n";
  const struct {
    std::string command;  // run under a limit of 100 MB
    int exit_code;
    std::string err;      // its first line
    std::string written;  // the status of what wrote the long line, if it is to be known
  } cases[] = {
      {"{ printf 'factor A = '; " + x("300") + "; printf '\\n'; cat good.kb; } | exec " + kbbuild +
           " /dev/stdin",
       99, "/dev/stdin" + too_long, ""},
      {"{ printf '  ; '; " + x("300") + "; printf '\\n'; cat good.kb; } | exec " + kbbuild +
           " /dev/stdin",
       0, "", "0\n"},
      // A comment line at the end of the tree, without a line end.
      {"{ cat good.kb; printf '    ;'; " + x("300") + "; } | exec " + kbbuild + " /dev/stdin", 0,
       "", "0\n"},
      {"{ printf 'factor A = '; " + x("400") + "; } | exec " + kbbuild + " /dev/stdin", 99,
       "/dev/stdin" + too_long, "141\n"},
      {"{ cat good.kb; printf '  '; " + x("400") + "; } | exec " + kbbuild + " /dev/stdin", 99,
       "/dev/stdin:7:262145: a line holds at most 262144 characters (a comment line may be "
       "longer)\n",
       "141\n"},
      {"exec timeout 60 " + kbbuild + " /dev/zero", 99, "/dev/zero" + too_long, ""},
      // A first line of 300 MB read from "-" is no heading, and is not held.
      {"{ printf '; '; " + x("300") + "; printf '\\n'; cat good.kb; } | exec " + kbbuild + " -", 2,
       "kbbuild: a description on standard input needs --name NAME or kbdump's heading\n", "0\n"},
      {"{ printf '; '; " + x("300") + "; printf '\\n'; cat good.kb; } | exec " + kbbuild +
           " --name Long -",
       0, "", "0\n"},
  };
  for (const auto& c : cases) {
    fs::remove(dir.path() / "written");
    const auto run = testkit::run_program(
        {"/bin/sh", {"-c", "ulimit -v 100000; " + c.command}, std::nullopt, dir.path()});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.command << "\n" << run.err.substr(0, 200);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err) << c.command;
    if (!c.written.empty()) {
      EXPECT_EQ(testkit::read_file(dir.path() / "written"), c.written) << c.command;
    }
  }
}

}  // namespace
