/*
 * Holds the expected outcomes of a set of dbload runs and the checks that compare a real run with
 * them. prepare_runs() fills a new directory with inputs, the caller makes a run from
 * dbload_runs() in it, and expect_run() then compares the exit code, the console and the files
 * left behind with that row. The expected console is put together from short text constants,
 * progress() and complete(). An expected dBASE file is given either as byte pieces at known
 * offsets or as the name of a golden file, which goes to expect_golden().
 */
#include "dbconvert/dbload_runs.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "dbconvert/messages.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace dbconvert::test {
namespace fs = std::filesystem;
namespace {

// Ends with an empty line. expect_run() puts it in front of a row's text, so the rows start after
// it.
const std::string kBanner =
    std::string(messages::kTitle) + "\n" + std::string(messages::kMakerNotice) + "\n\n";

// prepare_runs() copies the inputs from this folder, while the golden files are read in place.
std::string example(const std::string& name) {
  return testkit::source_file("examples/dbload/" + name);
}

// Least significant byte first, as the dBASE header stores its numbers: a count of 2 becomes 02 00
// 00 00. The shifts bind before the masks, so no inner parentheses are needed.
std::string u32(std::uint32_t v) {
  return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8 & 0xff),
          static_cast<char>(v >> 16 & 0xff), static_cast<char>(v >> 24)};
}

// The three fields of widths 10, 8 and 1.
constexpr std::string_view kFields = "NAME C 10\r\nPRICE N 8 2\r\nOK L 1\r\n";
// One blank for the record's first byte, then the fields padded on the right to their widths: 1 +
// 10 + 8 + 1 = 20 bytes.
const std::string kRecord1 = " Apple     1.25    T";
// The price stays 0.5 as in the input, although PRICE is defined with two decimals; it is not
// filled up to 0.50.
const std::string kRecord2 = " Pear      0.5     F";

// The first 12 bytes of a dBASE file of the three fields holding `count`
// records: version, date, count, header length 129, record length 20.
std::string three_field_header(std::uint32_t count) {
  // The length 4 must be given because the literal holds zero bytes; without it the string would
  // end after \x81. The two numbers are 0x81 = 129 = 32 + 3 * 32 + 1 and 0x14 = 20, low byte
  // first.
  return "\x03\x50\x01\x01" + u32(count) + std::string("\x81\0\x14\0", 4);
}

// The header of the STOCK examples (225 bytes) with a count of 0.
std::string empty_stock_header() {
  // 225 = 32 bytes of general header + 6 fields * 32 + 1 closing byte. Taking the bytes from the
  // golden file spares building six field descriptions by hand.
  std::string header = testkit::read_file(example("STOCK_COMMA.DBF")).substr(0, 225);
  // The count takes bytes 4 to 7, after the version and the three date bytes. Replacing 4 bytes
  // with 4 keeps the length at 225.
  header.replace(4, 4, u32(0));
  return header;
}

const std::string kComma = "Comma-delimited file.\n";
const std::string kFixed = "Fixed field width file.\n";
const std::string kThree = "There are 3 fields defined in descriptor file.\n";
const std::string kSix = "There are 6 fields defined in descriptor file.\n";
const std::string kBegin = "Beginning conversion...\n";
// The typed answers do not show up in the captured console, so the three prompts follow each other
// on one line.
const std::string kAskAll =
    "Enter the ascii file name: Enter the descriptor file name: Enter the dBASE file name: ";

// The leading line break ends the progress line, which has none of its own. Rows with a blank data
// file name do not use this, because they report "0 records written" without a conversion.
std::string complete(int records, const std::string& dbf) {
  return "\nConversion complete.\n" + std::to_string(records) + " records written to " + dbf + "\n";
}

std::vector<DbloadRun> make_runs() {
  // Offsets for two records: the header ends with 0x0d at 128, the records start at 129 and 129 +
  // 20 = 149, and the end mark stands at 129 + 40 = 169, which makes 170 bytes. Bytes 12 to 127,
  // the field descriptions, are not covered by these pieces.
  const std::vector<DbfPiece> three_fields = {
      {0, three_field_header(2)}, {128, "\x0d"}, {129, kRecord1}, {149, kRecord2}, {169, "\x1a"}};
  // Shared by the rows for /c and /C, which must print the same.
  const std::string stock_comma = kComma + kSix + kBegin + progress(5) + complete(5, "OUT.DBF");
  return {
      {.name = "CommaDelimited",
       .args = {"DATA.CSV", "FIELDS.TXT", "OUT", "/c"},
       .exit_code = 0,
       .shown = kComma + kThree + kBegin + progress(2) + complete(2, "OUT.DBF"),
       .dbf = "OUT.DBF",
       .dbf_size = 170,
       .pieces = three_fields},
      {.name = "BlankDelimited",
       .args = {"D3.TXT", "F3.TXT", "OUT"},
       .exit_code = 0,
       .shown = kThree + kBegin + progress(2) + complete(2, "OUT.DBF"),
       .dbf = "OUT.DBF",
       .dbf_size = 170,
       .pieces = {{0, three_field_header(2)},
                  {128, "\x0d"},
                  {129, " Smith     Leeds   T"},
                  {149, " Jones     York    F"},
                  {169, "\x1a"}}},
      {.name = "CommaExample",
       .args = {"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "OUT", "/c"},
       .exit_code = 0,
       .shown = stock_comma,
       .dbf = "OUT.DBF",
       .golden = "STOCK_COMMA.DBF"},
      {.name = "BlankExample",
       .args = {"STOCK_BLANK.TXT", "STOCK_FIELDS.TXT", "OUT"},
       .exit_code = 0,
       .shown = kSix + kBegin + progress(5) + complete(5, "OUT.DBF"),
       .dbf = "OUT.DBF",
       .golden = "STOCK_BLANK.DBF"},
      {.name = "FixedExample",
       .args = {"STOCK_FIXED.TXT", "STOCK_FIELDS.TXT", "OUT", "/F"},
       .exit_code = 0,
       .shown = kFixed + kSix + kBegin + progress(5) + complete(5, "OUT.DBF"),
       .dbf = "OUT.DBF",
       .golden = "STOCK_FIXED.DBF"},
      {.name = "TheSwitchInCapitals",
       .args = {"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "OUT", "/C"},
       .exit_code = 0,
       .shown = stock_comma,
       .dbf = "OUT.DBF",
       .golden = "STOCK_COMMA.DBF"},
      {.name = "AsksForEveryName",
       .typed = " STOCK_BLANK.TXT\nSTOCK_FIELDS.TXT \r\n out\n",
       .exit_code = 0,
       .shown = kAskAll + kSix + kBegin + progress(5) + complete(5, "out.DBF"),
       .dbf = "out.DBF",
       .golden = "STOCK_BLANK.DBF"},
      {.name = "AsksForEveryNameInTheirBlanks",
       .typed = " DATA.TXT  \nFIELDS.TXT\nT1 \n",
       .exit_code = 0,
       .shown = kAskAll + kThree + kBegin + progress(2) + complete(2, "T1.DBF"),
       .dbf = "T1.DBF",
       .dbf_size = 170,
       .pieces = three_fields},
      {.name = "AsksForTheDescriptorAndTheDbaseName",
       .args = {"DATA.TXT"},
       .typed = "FIELDS.TXT\nT2\n",
       .exit_code = 0,
       .shown = "Enter the descriptor file name: Enter the dBASE file name: " + kThree + kBegin +
                progress(2) + complete(2, "T2.DBF"),
       .dbf = "T2.DBF",
       .dbf_size = 170,
       .pieces = three_fields},
      {.name = "AsksForTheDbaseName",
       .args = {"DATA.CSV", "FIELDS.TXT"},
       .typed = "T3.OUT\n",
       .exit_code = 0,
       .shown =
           "Enter the dBASE file name: " + kThree + kBegin + progress(2) + complete(2, "T3.OUT"),
       .dbf = "T3.OUT",
       .dbf_size = 170,
       .pieces = three_fields},
      {.name = "ASwitchInSecondPlaceIsTheDescriptorName",
       .args = {"STOCK_COMMA.TXT", "/c"},
       .exit_code = 99,
       .shown = kComma + "at record 0: can't find descriptor file: /c\n"},
      {.name = "ADbaseNameWithAFullStopIsKept",
       .args = {"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "OUT.DAT", "/c"},
       .exit_code = 0,
       .shown = kComma + kSix + kBegin + progress(5) + complete(5, "OUT.DAT"),
       .dbf = "OUT.DAT",
       .not_made = "OUT.DAT.DBF",
       .golden = "STOCK_COMMA.DBF"},
      // A data file named but not there is refused before the dBASE file
      // is made; an empty name makes the table with no records.
      {.name = "AMissingAsciiFileIsRefused",
       .args = {"NONE.TXT", "STOCK_FIELDS.TXT", "OUT", "/c"},
       .exit_code = 99,
       .shown = "at record 0: can't find ascii file: NONE.TXT\n",
       .not_made = "OUT.DBF"},
      {.name = "AnEmptyAsciiNameGivesTheHeaderAlone",
       .args = {"", "STOCK_FIELDS.TXT", "OUT", "/c"},
       .exit_code = 0,
       .shown = kComma + kSix + "0 records written to OUT.DBF\n",
       .dbf = "OUT.DBF",
       .dbf_size = 225,
       .pieces = {{0, empty_stock_header()}}},
      {.name = "ABlankAsciiNameGivesTheHeaderAlone",
       .args = {" ", "FIELDS.TXT", "E1"},
       .exit_code = 0,
       .shown = kThree + "0 records written to E1.DBF\n",
       .dbf = "E1.DBF",
       .dbf_size = 129,
       .pieces = {{0, three_field_header(0)}}},
      {.name = "AnEmptyAsciiFileGivesTheHeaderAndTheEndMark",
       .args = {"EMPTY.TXT", "STOCK_FIELDS.TXT", "OUT", "/f"},
       .exit_code = 0,
       .shown = kFixed + kSix + kBegin + "Converting record:0" + complete(0, "OUT.DBF"),
       .dbf = "OUT.DBF",
       .dbf_size = 226,
       .pieces = {{0, empty_stock_header() + "\x1a"}}},
      {.name = "AnEmptyAsciiFileOfThreeFields",
       .args = {"EMPTY.TXT", "FIELDS.TXT", "E4"},
       .exit_code = 0,
       .shown = kThree + kBegin + "Converting record:0" + complete(0, "E4.DBF"),
       .dbf = "E4.DBF",
       .dbf_size = 130,
       .pieces = {{0, three_field_header(0)}, {129, "\x1a"}}},
      {.name = "AMissingDescriptor",
       .args = {"STOCK_COMMA.TXT", "NONE.TXT", "OUT"},
       .exit_code = 99,
       .shown = "at record 0: can't find descriptor file: NONE.TXT\n",
       .not_made = "OUT.DBF"},
      {.name = "ADescriptorThatIsADirectory",
       .args = {"DATA.TXT", ".", "D1"},
       .exit_code = 99,
       .shown = "at record 0: can't find descriptor file: .\n",
       .not_made = "D1.DBF"},
      {.name = "NoDescriptorName",
       .args = {"DATA.TXT", "", "D1"},
       .exit_code = 99,
       .shown = "at record 0: can't find descriptor file: \n",
       .not_made = "D1.DBF"},
      {.name = "ADescriptorErrorStopsBeforeTheDbaseFile",
       .args = {"DATA.CSV", "BAD.TXT", "D2", "/c"},
       .exit_code = 99,
       .shown = kComma + "at record 0: 10 2incorrect type in descriptor file\n",
       .not_made = "D2.DBF"},
      {.name = "ADbaseFileThatCannotBeMade",
       .args = {"STOCK_COMMA.TXT", "STOCK_FIELDS.TXT", "no/OUT"},
       .exit_code = 99,
       .shown = "at record 0: can't create dBASE file: no/OUT.DBF\n"},
      {.name = "UnmatchedQuotesInTheFirstRecord",
       .args = {"Q.TXT", "STOCK_FIELDS.TXT", "OUT", "/c"},
       .exit_code = 99,
       .shown = kComma + kSix + kBegin +
                "Converting record:0at record 1: unmatched quotes in: Bolt,1,1,19870101,T\n"},
      // What was written stays: the header with a count of 0, the records,
      // no end mark.
      {.name = "UnmatchedQuotesLeaveTheRecordsBefore",
       .args = {"Q.CSV", "FIELDS.TXT", "Q1", "/c"},
       .exit_code = 99,
       .shown =
           kComma + kThree + kBegin + progress(2) + "at record 3: unmatched quotes in: Plum,1,T\n",
       .dbf = "Q1.DBF",
       .dbf_size = 169,
       .pieces = {{0, three_field_header(0)}, {129, kRecord1}, {149, kRecord2}}},
      {.name = "AFullDisk",
       .args = {"DATA.CSV", "FIELDS.TXT", "FULL.DBF", "/c"},
       .exit_code = 99,
       .shown = kComma + kThree + kBegin +
                "Converting record:0at record 1: disk error writing dbase file: FULL.DBF\n"},
      // Without a conversion the header must still reach the disk.
      {.name = "AFullDiskWithoutRecords",
       .args = {"", "FIELDS.TXT", "FULL.DBF"},
       .exit_code = 99,
       .shown = kThree + "at record 0: disk error writing dbase file: FULL.DBF\n"},
  };
}

}  // namespace

// Must return void, as ASSERT_FALSE leaves the function with a plain return. That return ends this
// check alone, not the calling test.
void expect_golden(const std::string& actual, const std::string& golden_name) {
  const std::string golden = testkit::read_file(example(golden_name));
  // An empty golden text would match an empty result, so it fails here before the comparison.
  ASSERT_FALSE(golden.empty()) << golden_name;
  if (actual == golden) return;
  // When one text is the start of the other, the loop stops at the shorter length: 169 matching
  // bytes against a golden file of 170 give a first difference at byte 169.
  std::size_t at = 0;
  while (at < actual.size() && at < golden.size() && actual[at] == golden[at]) ++at;
  // The kept name depends on the golden name alone, so rows that share a golden file also share
  // this path.
  const fs::path kept = fs::path(KBTOOLS_BINARY_DIR) / "dbconvert" / ("actual-" + golden_name);
  testkit::write_file(kept, actual);
  ADD_FAILURE() << golden_name << ": first difference at byte " << at << " (sizes " << actual.size()
                << " and " << golden.size() << "); actual output kept in " << kept.string();
}

// The directory must exist and hold none of these names yet: copy_file and create_symlink throw
// when their target is already there. Give each run a directory of its own.
void prepare_runs(const fs::path& directory) {
  for (const char* name :
       {"STOCK_FIELDS.TXT", "STOCK_COMMA.TXT", "STOCK_BLANK.TXT", "STOCK_FIXED.TXT"}) {
    fs::copy_file(example(name), directory / name);
  }
  // DATA.TXT, DATA.CSV and DATA.FIX below hold the same two records for these fields. Change one
  // and the others must follow, or the rows and tests that expect equal files fail.
  testkit::write_file(directory / "FIELDS.TXT", kFields);
  testkit::write_file(directory / "DATA.TXT", "Apple 1.25 T\r\nPear 0.5 F\r\n");
  // One name is quoted and one is not, so both ways of writing a value are read.
  testkit::write_file(directory / "DATA.CSV", "Apple,1.25,T\r\n\"Pear\",0.5,F\r\n");
  // The columns are exactly 10, 8 and 1 wide, and the last line ends with a bare line feed where
  // the others have a carriage return too.
  testkit::write_file(directory / "DATA.FIX", "Apple     1.25    T\r\nPear      0.5     F\n");
  // Widths 10, 8 and 1 again, so this table shares three_field_header() although its second field
  // is text.
  testkit::write_file(directory / "F3.TXT", "NAME C 10\r\nCITY C 8\r\nOK L 1\r\n");
  testkit::write_file(directory / "D3.TXT", "Smith Leeds T\r\nJones York F\r\n");
  // X is no field type. read_descriptor() has taken the name and the type by then, so the rest of
  // the line, "10 2", is what the report quotes.
  testkit::write_file(directory / "BAD.TXT", "NAME C 10\r\nPRICE X 10 2\r\n");
  // The quote before Bolt has no partner. The report quotes the text after it, and no record comes
  // before it.
  testkit::write_file(directory / "Q.TXT", "A-1,\"Bolt,1,1,19870101,T\r\n");
  // Here the open quote comes in the third line, after two good records, which gives 129 + 2 * 20
  // = 169 bytes on disk.
  testkit::write_file(directory / "Q.CSV", "Apple,1.25,T\r\nPear,0.5,F\r\n\"Plum,1,T\r\n");
  testkit::write_file(directory / "EMPTY.TXT", "");
  // On Linux /dev/full can be opened but each write to it fails for lack of space, which gives a
  // full disk on demand.
  fs::create_symlink("/dev/full", directory / "FULL.DBF");
}

// The table is built once, at the first call, from the string constants above. A call during the
// start-up of another source file could come before those constants exist.
const std::vector<DbloadRun>& dbload_runs() {
  static const std::vector<DbloadRun> runs = make_runs();
  return runs;
}

// Each later count starts with a carriage return, so it overwrites the one before at a terminal.
// progress(2) gives the counts 0, 1 and 2 with \r between them and no line break at the end.
std::string progress(int last) {
  std::string text = "Converting record:0";
  for (int i = 1; i <= last; ++i) text += "\rConverting record:" + std::to_string(i);
  return text;
}

// The checks do not stop at the first mismatch, so one run can report a wrong exit code, console
// and file together.
void expect_run(const DbloadRun& run, const fs::path& directory, int exit_code,
                const std::string& out) {
  EXPECT_EQ(exit_code, run.exit_code);
  EXPECT_EQ(out, kBanner + run.shown);
  if (!run.not_made.empty()) {
    EXPECT_FALSE(fs::exists(directory / run.not_made)) << run.not_made;
  }
  // A row without a dBASE name ends here; nothing is said about a file that may be left.
  if (run.dbf.empty()) return;
  const std::string dbf = testkit::read_file(directory / run.dbf);
  // A golden file covers the whole content, so the size and the pieces of such a row are not
  // looked at.
  if (!run.golden.empty()) {
    expect_golden(dbf, run.golden);
    return;
  }
  EXPECT_EQ(dbf.size(), run.dbf_size);
  // A piece that starts inside the file but runs past its end compares as a shorter text and
  // fails. An offset past the end makes substr throw std::out_of_range.
  for (const DbfPiece& piece : run.pieces) {
    EXPECT_EQ(dbf.substr(piece.at, piece.bytes.size()), piece.bytes) << "at byte " << piece.at;
  }
}

}  // namespace dbconvert::test
