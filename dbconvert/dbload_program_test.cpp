// The built dbload run as a user runs it: arguments, typed answers, the
// console texts, the exit code and the files left in its directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "dbconvert/dbload_runs.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

const std::string kBanner =
    "Ovalith ASCII to dBASE file convertion, version 1.00\n"
    "kbtools knowledge-base utilities, free software under the MIT licence.\n\n";

class DbloadProgram : public testing::Test {
 protected:
  void SetUp() override { dbconvert::test::prepare_runs(dir.path()); }

  testkit::ProgramResult dbload(std::vector<std::string> args,
                                std::optional<std::string> input = std::nullopt) {
    testkit::ProgramRun run;
    run.program = testkit::built_program("bin/dbload");
    run.args = std::move(args);
    run.input = std::move(input);
    run.directory = dir.path();
    return testkit::run_program(run);
  }

  std::string file(const std::string& name) const { return testkit::read_file(dir.path() / name); }

  testkit::TempDir dir;
};

class DbloadProgramRun : public testing::TestWithParam<dbconvert::test::DbloadRun> {};

TEST_P(DbloadProgramRun, TheBuiltProgram) {
  const dbconvert::test::DbloadRun& c = GetParam();
  testkit::TempDir dir;
  dbconvert::test::prepare_runs(dir.path());
  testkit::ProgramRun run;
  run.program = testkit::built_program("bin/dbload");
  run.args = c.args;
  run.input = c.typed;
  run.directory = dir.path();
  const testkit::ProgramResult r = testkit::run_program(run);
  dbconvert::test::expect_run(c, dir.path(), r.exit_code, r.out);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Runs, DbloadProgramRun, testing::ValuesIn(dbconvert::test::dbload_runs()),
                         [](const auto& info) { return std::string(info.param.name); });

// A typo in the data file's name leaves the table of the same name as it was.
TEST_F(DbloadProgram, AMissingAsciiFileLeavesTheTableAsItWas) {
  ASSERT_EQ(dbload({"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "STOCK", "/c"}).exit_code, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"STOCK_COMA.TXT", "STOCK_FIELDS.TXT", "STOCK", "/c"},
        std::vector<std::string>{"--check", "STOCK_COMA.TXT", "STOCK_FIELDS.TXT", "/c"}}) {
    const testkit::ProgramResult r = dbload(args);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.out, kBanner + "at record 0: can't find ascii file: STOCK_COMA.TXT\n");
    dbconvert::test::expect_golden(file("STOCK.DBF"), "STOCK_COMMA.DBF");
  }
}

TEST_F(DbloadProgram, NamesMadeOneByTheCutAreALineOnStandardError) {
  testkit::write_file(dir.path() / "LONG.FLD", "LONGDESCRIPTION1 C 1\r\nLONGDESCRIPTION2 C 1\r\n");
  const testkit::ProgramResult r = dbload({"", "LONG.FLD", "LONG"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "dbload: warning: LONGDESCRIPTION1 of descriptor line 1 and LONGDESCRIPTION2 of line 2 "
            "are both stored as LONGDESCRI\n");
  EXPECT_NE(r.out.find("0 records written to LONG.DBF"), std::string::npos);
}

TEST_F(DbloadProgram, ADiskThatFillsUpDuringTheConversion) {
  if (testkit::windows_programs()) {
    GTEST_SKIP() << "the shell's file size limit does not stop Wine's writes where it stops a "
                    "native program's, so the failing record differs";
  }
  // The records are 55 bytes after a header of 225: the report names the
  // first record that did not reach the file, wherever the block of records
  // that failed began, and a failure in the last block comes before
  // "Conversion complete.".
  struct Case {
    int records;
    int limit_kib;
    const char* report;
  };
  for (const Case c :
       {Case{30000, 1024, "at record 19061: "}, Case{3000, 100, "at record 1858: "}}) {
    SCOPED_TRACE(c.records);
    std::string data;
    for (int i = 0; i < c.records; ++i)
      data += "P-" + std::to_string(i) + ",Part,1.5,2,19900101,T\r\n";
    testkit::write_file(dir.path() / "BIG.TXT", data);
    // The shell limits the size of files (the console's output stays
    // below); the signal of that limit is ignored, so a write past it fails
    // as on a full disk.
    testkit::ProgramRun run;
    run.program = "/bin/bash";
    run.args = {"-c",
                "trap '' XFSZ; ulimit -f " + std::to_string(c.limit_kib) +
                    "; exec \"$0\" BIG.TXT STOCK_FIELDS.TXT OUT /c",
                testkit::built_program("bin/dbload")};
    run.directory = dir.path();
    const testkit::ProgramResult r = testkit::run_program(run);
    EXPECT_EQ(r.exit_code, 99) << r.err;
    const std::string tail = std::string(c.report) + "disk error writing dbase file: OUT.DBF\n";
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.out.find("Conversion complete."), std::string::npos);
    const std::string out = file("OUT.DBF");
    EXPECT_EQ(out.size(), static_cast<std::size_t>(c.limit_kib) << 10);
    EXPECT_EQ(out.substr(4, 4), std::string(4, '\0'));  // the count was never patched
    EXPECT_EQ(out.substr(225, 55), " P-0     Part                    1.5     2    19900101T");
  }
}

// A FIFO takes the records but not the count written into the header
// afterwards: the conversion fails, and is not said to be complete.
TEST_F(DbloadProgram, ADbaseFileOnAFifoFailsBeforeTheConversionIsComplete) {
  if (testkit::windows_programs()) GTEST_SKIP() << "a POSIX FIFO";
  testkit::ProgramRun run;
  run.program = "/bin/sh";
  run.args = {"-c",
              "mkfifo OUT.DBF && { cat OUT.DBF > /dev/null & } && exec \"$0\" STOCK_COMMA.TXT "
              "STOCK_FIELDS.TXT OUT.DBF /c",
              testkit::built_program("bin/dbload")};
  run.directory = dir.path();
  const testkit::ProgramResult r = testkit::run_program(run);
  EXPECT_EQ(r.exit_code, 99) << r.err;
  const std::string tail = "at record 5: disk error writing dbase file: OUT.DBF\n";
  ASSERT_GE(r.out.size(), tail.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(r.out.find("Conversion complete."), std::string::npos) << r.out;
}

TEST_F(DbloadProgram, TheEndOfInputAtAPromptEndsTheRunWithCode1) {
  const testkit::ProgramResult r = dbload({"STOCK_COMMA.TXT"}, "");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kBanner + "Enter the descriptor file name: \n");
  EXPECT_EQ(r.err, "dbload: standard input: end of input while waiting for an answer\n");
}

}  // namespace
