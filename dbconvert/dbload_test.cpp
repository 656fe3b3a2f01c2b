// The whole run of dbload in-process: names, switch, console texts, the
// dBASE file left on disk and the exit code.
#include "dbconvert/dbload.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "dbconvert/dbload_runs.h"
#include "dbconvert/messages.h"
#include "dbconvert/test_support.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace dbconvert {
namespace {

using Result = RunResult;

// With typed left empty the run has no answers to read, so a test that omits a name must supply it
// here.
Result run(const std::vector<std::string>& args, const std::string& typed = "",
           RunOptions options = {}) {
  return run_in_process(args, typed, options);
}

using test::progress;

// Low byte first: 40000 is 0x9C40 and becomes 40 9C 00 00.
std::string u32(std::uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
          static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24)};
}

// In a directory of test::prepare_runs().
class Dbload : public testing::Test {
 protected:
  // GoogleTest makes a new fixture object for each test, so the files that one test adds or
  // overwrites are not seen by the next.
  void SetUp() override { test::prepare_runs(dir.path()); }
  // The tests pass these full paths to dbload, so they do not depend on the working directory.
  std::string file(std::string_view name) const { return dir.file(name); }
  // Reads any file of the directory, not just tables; some tests use it to check that the inputs
  // are unchanged.
  std::string dbf(std::string_view name) const { return testkit::read_file(dir.file(name)); }

  testkit::TempDir dir;
};

class DbloadRunTest : public testing::TestWithParam<test::DbloadRun> {};

// Makes one row of the table in a fresh directory and leaves the judgement to expect_run().
TEST_P(DbloadRunTest, InProcess) {
  const test::DbloadRun& c = GetParam();
  testkit::TempDir dir;
  test::prepare_runs(dir.path());
  Result r;
  {
    // The rows use relative names such as DATA.CSV, so the run must be made from within the
    // prepared directory. The check stands outside the block and works with dir.path().
    const testkit::InDirectory in(dir.path());
    r = run(c.args, c.typed);
  }
  test::expect_run(c, dir.path(), r.code, r.out);
}

// The row's name ends up in the test name, so it must be unique and made of letters, digits or
// underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Runs, DbloadRunTest, testing::ValuesIn(test::dbload_runs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same two records go in blank-delimited, comma-delimited and in fixed columns, and must come
// out as equal bytes.
TEST_F(Dbload, EveryFormGivesTheSameFile) {
  const std::string expected = dbf("none");
  const Result blank = run({file("DATA.TXT"), file("FIELDS.TXT"), file("B.DBF")});
  const Result comma = run({file("DATA.CSV"), file("FIELDS.TXT"), file("C.DBF"), "/C"});
  const Result fixed = run({file("DATA.FIX"), file("FIELDS.TXT"), file("F.DBF"), "/F"});
  for (const Result* r : {&blank, &comma, &fixed}) {
    EXPECT_EQ(r->code, 0);
    // The text stops before the path, since the three runs write to different files.
    EXPECT_NE(r->out.find(progress(2) + "\nConversion complete.\n2 records written to "),
              std::string::npos);
  }
  // Without a switch no line names the form.
  EXPECT_EQ(blank.out.find("Comma-delimited file."), std::string::npos);
  EXPECT_EQ(blank.out.find("Fixed field width file."), std::string::npos);
  // The line break in front and the field count behind pin the place of the form line, not just
  // its presence.
  EXPECT_NE(comma.out.find("\nComma-delimited file.\nThere are 3"), std::string::npos);
  EXPECT_NE(fixed.out.find("\nFixed field width file.\nThere are 3"), std::string::npos);
  // 129 bytes of header + 2 * 20 + 1 end mark. This also keeps the comparisons below from passing
  // on two empty texts.
  EXPECT_EQ(dbf("B.DBF").size(), 170u);
  EXPECT_EQ(dbf("B.DBF"), dbf("C.DBF"));
  EXPECT_EQ(dbf("B.DBF"), dbf("F.DBF"));
}

// The descriptor name is asked for, but there is no typed input. The failure leaves run() as an
// exception, not as exit code 99.
TEST_F(Dbload, TheEndOfInputAtAPromptIsAConsoleFailure) {
  EXPECT_THROW(run({file("DATA.CSV")}), console::IoFailure);
}

TEST_F(Dbload, TheSwitchIsTheLastArgument) {
  // A fifth argument still counts as the switch.
  const Result fifth = run({file("DATA.CSV"), file("FIELDS.TXT"), file("S1"), "x", "/c"});
  EXPECT_NE(fifth.out.find("Comma-delimited file."), std::string::npos);
  // Anything else leaves the blank-delimited form.
  const Result other = run({file("DATA.TXT"), file("FIELDS.TXT"), file("S2"), "/x"});
  EXPECT_EQ(other.out.find("Comma-delimited file."), std::string::npos);
  EXPECT_NE(other.out.find("2 records written"), std::string::npos);
  // A switch alone is also the ASCII file name, which no file has.
  const Result first = run({"/c"}, file("FIELDS.TXT") + "\n" + file("S3") + "\n");
  EXPECT_EQ(first.code, 99);
  EXPECT_EQ(first.out, kBanner + "at record 0: can't find ascii file: /c\n");
}

// The full stop may stand anywhere in the path. "out" becomes out.DBF and OUT.DAT is kept, but
// sub.d/plain is kept too, because of its directory. For the same reason the temporary directory's
// path must hold no full stop.
TEST_F(Dbload, DbaseNamesWithoutAFullStopGetTheExtension) {
  std::filesystem::create_directory(file("sub.d"));
  run({file("DATA.TXT"), file("FIELDS.TXT"), file("out")});
  run({file("DATA.TXT"), file("FIELDS.TXT"), file("OUT.DAT")});
  const Result r = run({file("DATA.TXT"), file("FIELDS.TXT"), file("sub.d/plain")});
  EXPECT_NE(r.out.find("2 records written to " + file("sub.d/plain") + "\n"), std::string::npos);
  EXPECT_EQ(dbf("out.DBF").size(), 170u);
  EXPECT_EQ(dbf("OUT.DAT").size(), 170u);
  EXPECT_EQ(dbf("sub.d/plain").size(), 170u);
}

TEST_F(Dbload, ABlankAsciiNameGivesTheHeaderAlone) {
  // One blank and no character at all must act alike.
  for (const std::string& name : {std::string(" "), std::string()}) {
    const Result r = run({name, file("FIELDS.TXT"), file("E1")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, kBanner +
                         "There are 3 fields defined in descriptor file.\n"
                         "0 records written to " +
                         file("E1.DBF") + "\n");
    const std::string out = dbf("E1.DBF");
    // 32 + 3 * 32 + 1 = 129 is the header without an end mark. The fatal check also keeps substr
    // below within range.
    ASSERT_EQ(out.size(), 129u);
    EXPECT_EQ(out.substr(4, 4), u32(0));
  }
}

// A data file named but not there (a typo) or a directory is refused before
// the dBASE file is made, so a table of that name stays as it was; a check
// refuses it the same way.
TEST_F(Dbload, AnAsciiFileThatCannotBeReadIsRefused) {
  // KEEP gets the extension, so the runs below aim at this file. Its text shows whether one of
  // them opened it for writing.
  testkit::write_file(file("KEEP.DBF"), "old table");
  for (const std::string& name : {file("NONE.TXT"), dir.path().string()}) {
    // /x stands for the blank-delimited form, so the refusal is tried in all three forms.
    for (const std::string& last : {std::string("/c"), std::string("/f"), std::string("/x")}) {
      const Result r = run({name, file("FIELDS.TXT"), file("KEEP"), last});
      EXPECT_EQ(r.code, 99) << name << " " << last;
      EXPECT_EQ(r.out, kBanner + "at record 0: can't find ascii file: " + name + "\n");
      EXPECT_EQ(dbf("KEEP.DBF"), "old table");
      // A check is given no dBASE name; the switch follows the descriptor directly.
      const Result check = run({name, file("FIELDS.TXT"), last}, "", RunOptions{.check = true});
      EXPECT_EQ(check.code, 99);
      EXPECT_EQ(check.out, kBanner + "at record 0: can't find ascii file: " + name + "\n");
    }
  }
}

// A conversion warns of each pair of names that the cut makes one, and
// writes the file all the same; a cut alone is no warning.
TEST_F(Dbload, NamesMadeOneByTheCutAreWarnedOf) {
  testkit::write_file(file("LONG.FLD"),
                      "LONGDESCRIPTION1 C 1\r\nLONGNAME_ONE C 1\r\nLONGDESCRIPTION2 C 1\r\n");
  std::vector<std::string> warnings;
  RunOptions options;
  // The line comes as a view, so emplace_back makes a string of it that outlives the call.
  options.warn = [&](std::string_view line) { warnings.emplace_back(line); };
  const Result r = run({"", file("LONG.FLD"), file("LONG")}, "", options);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(warnings,
            std::vector<std::string>{"dbload: warning: LONGDESCRIPTION1 of descriptor line 1 and "
                                     "LONGDESCRIPTION2 of line 3 are both stored as LONGDESCRI"});
  // One block of 32 bytes for the general header, three for the fields and the closing byte: 129.
  // The empty data file name adds no records.
  EXPECT_EQ(dbf("LONG.DBF").size(), 32u * 4 + 1);
  // The same descriptor under a check must not reach the warn callback. The list is cleared first,
  // or the warning of the conversion would still be in it.
  options.check = true;
  warnings.clear();
  run({"", file("LONG.FLD")}, "", options);
  EXPECT_TRUE(warnings.empty());
}
TEST_F(Dbload, AnEmptyAsciiNameTypedIsNoFile) {
  // The first answer is just a line break, which counts as an empty name, the same as an empty
  // argument.
  const Result r = run({}, "\n" + file("FIELDS.TXT") + "\n" + file("E3") + "\n");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("0 records written to " + file("E3.DBF")), std::string::npos);
  EXPECT_EQ(r.out.find("Beginning"), std::string::npos);
}

TEST_F(Dbload, AnEmptyDescriptorIsRefused) {
  // Replaces the EMPTY.TXT of prepare_runs() with a file of one empty line, which defines no
  // field.
  testkit::write_file(file("EMPTY.TXT"), "\r\n");
  const Result r = run({file("DATA.CSV"), file("EMPTY.TXT"), file("D3"), "/c"});
  EXPECT_EQ(r.code, 99);
  EXPECT_EQ(r.out, kBanner +
                       "Comma-delimited file.\n"
                       "at record 0: no field defined in descriptor file\n");
}

// Making the dBASE file would empty an input if the two were one file, so the output must be told
// apart from both inputs by the file itself and not by its name.
TEST_F(Dbload, NeitherInputIsEverCreatedAnew) {
  // Each input under its own name, a hard link and a symbolic link.
  const std::string data = dbf("DATA.CSV");
  // Both texts are taken before the first run, as the reference for the comparisons in the loop.
  const std::string fields = dbf("FIELDS.TXT");
  std::filesystem::create_hard_link(file("DATA.CSV"), file("HARD.CSV"));
  std::filesystem::create_symlink(file("DATA.CSV"), file("SOFT.CSV"));
  std::filesystem::create_hard_link(file("FIELDS.TXT"), file("HARD.TXT"));
  std::filesystem::create_symlink(file("FIELDS.TXT"), file("SOFT.TXT"));
  for (const char* name :
       {"DATA.CSV", "HARD.CSV", "SOFT.CSV", "FIELDS.TXT", "HARD.TXT", "SOFT.TXT"}) {
    // The six names contain a full stop, so no extension is added and the output really is the
    // input or a link to it.
    const Result r = run({file("DATA.CSV"), file("FIELDS.TXT"), file(name), "/c"});
    EXPECT_EQ(r.code, 99) << name;
    EXPECT_NE(r.out.find("at record 0: can't create dBASE file: " + file(name) + "\n"),
              std::string::npos)
        << name;
    // Checked after each name, so a damaged input is reported with the name that caused it.
    EXPECT_EQ(dbf("DATA.CSV"), data) << name;
    EXPECT_EQ(dbf("FIELDS.TXT"), fields) << name;
  }
}

TEST_F(Dbload, LongNamesAreUsedWhole) {
  // With the extension a name has 154 characters, within the 255 that common Linux file systems
  // allow but long enough to show a cut.
  const std::string data = file(std::string(150, 'd') + ".CSV");
  const std::string fields = file(std::string(150, 'f') + ".TXT");
  const std::string out = file(std::string(150, 'o') + ".DBF");
  std::filesystem::copy_file(file("DATA.CSV"), data);
  std::filesystem::copy_file(file("FIELDS.TXT"), fields);
  const Result given = run({data, fields, out, "/c"});
  EXPECT_EQ(given.code, 0) << given.out;
  EXPECT_NE(given.out.find("2 records written to " + out + "\n"), std::string::npos) << given.out;
  // Repeats the run with typed names and writes over the first result. No switch is given; the
  // blank-delimited form splits DATA.CSV at its commas too.
  const Result typed = run({}, data + "\n" + fields + "\n" + out + "\n");
  EXPECT_EQ(typed.code, 0) << typed.out;
  EXPECT_NE(typed.out.find("2 records written to " + out + "\n"), std::string::npos) << typed.out;
}

// At a terminal the report stands on a line of its own under the progress
// line; in a log it follows the count, as above.
TEST_F(Dbload, AtATerminalAReportStartsALineOfItsOwn) {
  testkit::write_file(file("Q.CSV"), "Apple,1.25,T\r\nPear,0.5,F\r\n\"Plum,1,T\r\n");
  testkit::write_file(file("CITY.FLD"), "CITY C 6\r\n");
  // In UTF-8, C3 BC and C3 B6 have a place in code page 437, but C3 A3, which is U+00E3, has none,
  // so the third record fails. A hex escape takes in each hex digit that follows, so the letter
  // after it must not be one of a to f.
  testkit::write_file(file("CITIES.TXT"), "Z\xC3\xBCrich\r\nK\xC3\xB6ln\r\nS\xC3\xA3o\r\n");
  struct Case {
    std::vector<std::string> args;
    bool utf8;
    std::string report;
  };
  // Both cases fail in the third record, once in splitting the line and once in converting its
  // text, with two records already written.
  for (const Case& c : {
           Case{{file("Q.CSV"), file("FIELDS.TXT"), file("Q1"), "/c"},
                false,
                "at record 3: unmatched quotes in: Plum,1,T\n"},
           Case{{file("CITIES.TXT"), file("CITY.FLD"), file("C1"), "/c"},
                true,
                "at record 3: no code page 437 form for U+00E3 in CITY\n"},
       }) {
    // The clock stands still, so count 1 is held back. Before the report the console must catch up
    // to count 2 and then break the line.
    const Result r = run(c.args, "",
                         RunOptions{.progress = ProgressMode::kThrottled,
                                    .clock = [] { return std::int64_t{0}; },
                                    .utf8 = c.utf8});
    EXPECT_EQ(r.code, 99);
    EXPECT_NE(r.out.find("Converting record:0\rConverting record:2\n" + c.report),
              std::string::npos)
        << r.out;
  }
}

TEST_F(Dbload, AFailedReadIsReportedAsTheDiskError) {
  // On Linux /proc/self/mem can be opened, but reading from its start fails because nothing is
  // mapped at address 0. That gives a read error after a good open.
  const Result r = run({"/proc/self/mem", file("FIELDS.TXT"), file("R1"), "/c"});
  EXPECT_EQ(r.code, 99);
  EXPECT_NE(r.out.find("Beginning conversion...\nConverting record:0"
                       "at record 1: disk error writing dbase file: " +
                       file("R1.DBF") + "\n"),
            std::string::npos);
}

// 32767 is the largest signed 16-bit number, so a narrower counter would show up in the progress
// line, the total or the header.
TEST_F(Dbload, CountsPast32767Records) {
  testkit::write_file(file("ONE.TXT"), "N C 1\r\n");
  std::string data;
  // Record i holds the letter i % 26 places after a, which lets the last record be told from its
  // neighbours.
  for (int i = 0; i < 40000; ++i) data += static_cast<char>('a' + i % 26) + std::string("\r\n");
  testkit::write_file(file("MANY.TXT"), data);
  const Result r = run({file("MANY.TXT"), file("ONE.TXT"), file("M1")});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\rConverting record:32768\r"), std::string::npos);
  EXPECT_NE(
      r.out.find("\rConverting record:40000\nConversion complete.\n40000 records written to "),
      std::string::npos);
  const std::string out = dbf("M1.DBF");
  EXPECT_EQ(out.substr(4, 4), u32(40000));
  // 32 + 32 + 1 = 65 bytes of header, 40000 records of 2 bytes and the end mark: 80066.
  ASSERT_EQ(out.size(), 65u + 2 * 40000 + 1);
  // The last record is number 39999 counted from 0, and 39999 % 26 = 11 gives the letter l. The
  // end mark must follow it directly.
  EXPECT_EQ(out.substr(65 + 2 * 39999, 3), " l\x1a");
}

TEST_F(Dbload, MoreRecordsThanTheHeaderCanCountAreRefused) {
  RunOptions options;
  // Lowers the limit so that two records are enough to pass it. The first is converted and
  // counted; the second is refused.
  options.max_records = 1;
  const Result r = run({file("DATA.CSV"), file("FIELDS.TXT"), file("T"), "/c"}, "", options);
  EXPECT_EQ(r.code, 99);
  EXPECT_NE(r.out.find(progress(1) +
                       "at record 2: too many records for dBASE file: " + file("T.DBF") + "\n"),
            std::string::npos);
}

TEST_F(Dbload, AThrottledProgressLineStillShowsZeroAndTheTotal) {
  RunOptions options;
  options.progress = ProgressMode::kThrottled;
  // No time passes for the run, so count 1 is never due; 0 and the final 2 must appear without the
  // clock's help.
  options.clock = [] { return std::int64_t{0}; };
  const Result r = run({file("DATA.CSV"), file("FIELDS.TXT"), file("P"), "/c"}, "", options);
  EXPECT_NE(r.out.find("Beginning conversion...\nConverting record:0\rConverting record:2\n"
                       "Conversion complete.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace dbconvert
