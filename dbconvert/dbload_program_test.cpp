// The built dbload run as a user runs it: arguments, typed answers, the
// console texts, the exit code and the files left in its directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

const std::string kBanner =
    "Ovalith ASCII to dBASE file convertion, version 1.00\n"
    "kbtools knowledge-base utilities, free software under the MIT licence.\n\n";

std::string example(const std::string& name) {
  return testkit::source_file("examples/dbload/" + name);
}

class DbloadProgram : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"STOCK_FIELDS.TXT", "STOCK_COMMA.TXT", "STOCK_BLANK.TXT", "STOCK_FIXED.TXT"}) {
      std::filesystem::copy_file(example(name), dir.path() / name);
    }
  }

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

// Compares a written dBASE file with its golden file byte for byte; on a
// difference the actual file is kept in the build tree for a look.
void expect_golden(const std::string& actual, const std::string& golden_name) {
  const std::string golden = testkit::read_file(example(golden_name));
  ASSERT_FALSE(golden.empty()) << golden_name;
  if (actual == golden) return;
  std::size_t at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  const std::filesystem::path kept =
      std::filesystem::path(KBTOOLS_BINARY_DIR) / "dbconvert" / ("actual-" + golden_name);
  testkit::write_file(kept, actual);
  ADD_FAILURE() << golden_name << ": first difference at byte " << at << " (sizes " << actual.size()
                << " and " << golden.size() << "); actual output kept in " << kept.string();
}

std::string progress(int last) {
  std::string text = "Converting record:0";
  for (int i = 1; i <= last; ++i) text += "\rConverting record:" + std::to_string(i);
  return text;
}

struct GoldenCase {
  std::string data;
  std::string form_switch;
  std::string form_line;
  std::string golden;
};

TEST_F(DbloadProgram, ConvertsTheExamplesToTheirGoldenFiles) {
  for (const GoldenCase& c : {
           GoldenCase{"STOCK_COMMA.TXT", "/c", "Comma-delimited file.\n", "STOCK_COMMA.DBF"},
           GoldenCase{"STOCK_BLANK.TXT", "", "", "STOCK_BLANK.DBF"},
           GoldenCase{"STOCK_FIXED.TXT", "/F", "Fixed field width file.\n", "STOCK_FIXED.DBF"},
       }) {
    std::vector<std::string> args{c.data, "STOCK_FIELDS.TXT", "OUT"};
    if (!c.form_switch.empty()) args.push_back(c.form_switch);
    const testkit::ProgramResult r = dbload(args);
    EXPECT_EQ(r.exit_code, 0) << c.data;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kBanner + c.form_line +
                         "There are 6 fields defined in descriptor file.\n"
                         "Beginning conversion...\n" +
                         progress(5) + "\nConversion complete.\n5 records written to OUT.DBF\n");
    expect_golden(file("OUT.DBF"), c.golden);
  }
}

TEST_F(DbloadProgram, AsksForEveryNameThatIsMissing) {
  const testkit::ProgramResult r = dbload({}, " STOCK_BLANK.TXT\nSTOCK_FIELDS.TXT \r\n out\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Enter the ascii file name: Enter the descriptor file name: "
                       "Enter the dBASE file name: There are 6 fields defined in descriptor file.\n"
                       "Beginning conversion...\n" +
                       progress(5) + "\nConversion complete.\n5 records written to out.DBF\n");
  expect_golden(file("out.DBF"), "STOCK_BLANK.DBF");
}

TEST_F(DbloadProgram, TheSwitchAsFourthArgumentWithNamesFromTheCommandLine) {
  const testkit::ProgramResult r = dbload({"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "OUT", "/C"});
  EXPECT_EQ(r.exit_code, 0);
  expect_golden(file("OUT.DBF"), "STOCK_COMMA.DBF");
}

TEST_F(DbloadProgram, ASwitchInSecondPlaceIsTakenAsTheDescriptorName) {
  const testkit::ProgramResult r = dbload({"STOCK_COMMA.TXT", "/c"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_EQ(r.out,
            kBanner + "Comma-delimited file.\nat record 0: can't find descriptor file: /c\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(DbloadProgram, ADbaseNameWithAFullStopIsKept) {
  const testkit::ProgramResult r = dbload({"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "OUT.DAT", "/c"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("5 records written to OUT.DAT\n"), std::string::npos);
  expect_golden(file("OUT.DAT"), "STOCK_COMMA.DBF");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.DAT.DBF"));
}

// A typo in the data file's name leaves the table of the same name as it was.
TEST_F(DbloadProgram, AMissingAsciiFileLeavesTheTableAsItWas) {
  ASSERT_EQ(dbload({"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "STOCK", "/c"}).exit_code, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"STOCK_COMA.TXT", "STOCK_FIELDS.TXT", "STOCK", "/c"},
        std::vector<std::string>{"--check", "STOCK_COMA.TXT", "STOCK_FIELDS.TXT", "/c"}}) {
    const testkit::ProgramResult r = dbload(args);
    EXPECT_EQ(r.exit_code, 99);
    EXPECT_EQ(r.out, kBanner + "at record 0: can't find ascii file: STOCK_COMA.TXT\n");
    expect_golden(file("STOCK.DBF"), "STOCK_COMMA.DBF");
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

TEST_F(DbloadProgram, AnEmptyAsciiNameGivesAnEmptyDbaseFile) {
  const testkit::ProgramResult r = dbload({"", "STOCK_FIELDS.TXT", "OUT", "/c"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Comma-delimited file.\nThere are 6 fields defined in descriptor file.\n"
                       "0 records written to OUT.DBF\n");
  std::string header = testkit::read_file(example("STOCK_COMMA.DBF")).substr(0, 225);
  header[4] = 0;  // no records
  EXPECT_EQ(file("OUT.DBF"), header);
}

TEST_F(DbloadProgram, AnEmptyAsciiFileGivesTheHeaderAndTheEndMark) {
  testkit::write_file(dir.path() / "EMPTY.TXT", "");
  const testkit::ProgramResult r = dbload({"EMPTY.TXT", "STOCK_FIELDS.TXT", "OUT", "/f"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kBanner +
                       "Fixed field width file.\nThere are 6 fields defined in descriptor file.\n"
                       "Beginning conversion...\nConverting record:0\nConversion complete.\n"
                       "0 records written to OUT.DBF\n");
  std::string expected = testkit::read_file(example("STOCK_COMMA.DBF")).substr(0, 225) + "\x1a";
  expected[4] = 0;
  EXPECT_EQ(file("OUT.DBF"), expected);
}

TEST_F(DbloadProgram, TheHeaderLayoutOfThreeFields) {
  testkit::write_file(dir.path() / "F3.TXT", "NAME C 10\r\nCITY C 8\r\nOK L 1\r\n");
  testkit::write_file(dir.path() / "D3.TXT", "Smith Leeds T\r\nJones York F\r\n");
  const testkit::ProgramResult r = dbload({"D3.TXT", "F3.TXT", "OUT"});
  EXPECT_EQ(r.exit_code, 0);
  const std::string out = file("OUT.DBF");
  ASSERT_EQ(out.size(), 170u);
  EXPECT_EQ(out.substr(0, 12), std::string("\x03\x50\x01\x01\x02\0\0\0\x81\0\x14\0", 12));
  EXPECT_EQ(out[128], '\x0d');
  EXPECT_EQ(out.substr(129, 20), " Smith     Leeds   T");
  EXPECT_EQ(out.substr(149, 20), " Jones     York    F");
  EXPECT_EQ(out[169], '\x1a');
}

TEST_F(DbloadProgram, ReportsEndTheRunWithCode99) {
  testkit::write_file(dir.path() / "BAD.TXT", "PART_NO C 8\r\nPRICE X 10 2\r\n");
  testkit::write_file(dir.path() / "Q.TXT", "A-1,\"Bolt,1,1,19870101,T\r\n");
  std::filesystem::create_symlink("/dev/full", dir.path() / "FULL.DBF");
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  };
  for (const Case& c : {
           Case{{"STOCK_COMMA.TXT", "NONE.TXT", "OUT"},
                "at record 0: can't find descriptor file: NONE.TXT\n"},
           Case{{"STOCK_COMMA.TXT", "BAD.TXT", "OUT"},
                "at record 0: 10 2incorrect type in descriptor file\n"},
           Case{{"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "no/OUT"},
                "at record 0: can't create dBASE file: no/OUT.DBF\n"},
           Case{{"Q.TXT", "STOCK_FIELDS.TXT", "OUT", "/c"},
                "Beginning conversion...\nConverting record:0"
                "at record 1: unmatched quotes in: Bolt,1,1,19870101,T\n"},
           Case{{"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "FULL.DBF", "/c"},
                "Beginning conversion...\nConverting record:0"
                "at record 1: disk error writing dbase file: FULL.DBF\n"},
       }) {
    std::filesystem::remove(dir.path() / "OUT.DBF");
    const testkit::ProgramResult r = dbload(c.args);
    EXPECT_EQ(r.exit_code, 99) << c.tail;
    EXPECT_EQ(r.err, "");
    ASSERT_GE(r.out.size(), c.tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - c.tail.size()), c.tail);
  }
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

TEST_F(DbloadProgram, TheEndOfInputAtAPromptEndsTheRunWithCode1) {
  const testkit::ProgramResult r = dbload({"STOCK_COMMA.TXT"}, "");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, kBanner + "Enter the descriptor file name: \n");
  EXPECT_EQ(r.err, "dbload: standard input: end of input while waiting for an answer\n");
}

}  // namespace
