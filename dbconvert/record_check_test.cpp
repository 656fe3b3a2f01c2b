// dbload --check in-process: for small data files, the exact report of
// findings and the exit code, and the same reading as a conversion's.
#include "dbconvert/record_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/program_exit.h"
#include "dbconvert/dbload.h"
#include "dbconvert/messages.h"
#include "dbconvert/test_support.h"
#include "testkit/scripted_console.h"
#include "testkit/temp_dir.h"

namespace dbconvert {
namespace {

using Result = RunResult;

// The options go in as a struct, not as switches, so `args` holds just the file names and the form
// switch. `typed` is what a user would enter at the prompts.
Result run(const std::vector<std::string>& args, RunOptions options,
           const std::string& typed = "") {
  return run_in_process(args, typed, options);
}

// One row of the tables below: two input files as literal text and the output expected from them.
// The rows fill the members by position, so a new member belongs at the end unless all the rows
// are changed.
struct CheckCase {
  std::string name;
  std::string form_switch;  // "", "/c" or "/f"
  std::string fields;
  std::string data;
  // Has a default, yet the rows must spell it out, because `report` comes after it.
  bool utf8 = false;
  // Holds every line, the closing count included, so a change to the wording in messages shows up
  // here.
  std::string report;  // after the banner and the form's line
  // 1 stands for one finding or more and is the default; rows without a finding give 0, and a run
  // that a fault ends gives 99.
  int exit_code = 1;
};

// GoogleTest finds this through the namespace of CheckCase and then names a failing row by `name`;
// without it the row would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// Empty on purpose: it does no more than tie the parameter type to the test, and the files are
// made in the test body.
class Checking : public testing::TestWithParam<CheckCase> {};

// Writes the row's two files, runs a check on them and compares the whole output, the exit code
// and the directory's contents.
TEST_P(Checking, ReportsEachFinding) {
  const CheckCase& c = GetParam();
  // Each row gets a directory to itself, which the count of entries at the end relies on.
  testkit::TempDir dir;
  testkit::write_file(dir.file("FIELDS.TXT"), c.fields);
  testkit::write_file(dir.file("DATA.TXT"), c.data);
  // The ASCII file comes first, then the descriptor. There is no third name, since a check makes
  // no dBASE file.
  std::vector<std::string> args{dir.file("DATA.TXT"), dir.file("FIELDS.TXT")};
  // An empty string would still count as an argument, so for the blank-delimited form nothing is
  // added.
  if (!c.form_switch.empty()) args.push_back(c.form_switch);
  const Result r = run(args, {.check = true, .utf8 = c.utf8});
  // The form is announced just when a switch chose it; the blank-delimited form prints no line.
  const std::string form_line = c.form_switch == "/c"   ? "Comma-delimited file.\n"
                                : c.form_switch == "/f" ? "Fixed field width file.\n"
                                                        : "";
  // Compared as one string, so an extra line, a missing one or a changed order fails too.
  EXPECT_EQ(r.out, kBanner + form_line + c.report);
  EXPECT_EQ(r.code, c.exit_code);
  // Nothing is written: the directory holds the two inputs alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

// The widths matter to the rows: CITY holds "Boston" but not the 10 characters of "Providence",
// and a word that slips into ST is soon longer than 2 and shows up as cut.
const std::string kCity = "CITY C 8\r\nST C 2\r\nPOP N 7\r\n";
// One field for each type that has a test of its own. In the fixed-width form a record is 7 + 8 +
// 1 = 16 bytes before its line end.
const std::string kTyped = "AMOUNT N 7 2\r\nBORN D 8\r\nOK L 1\r\n";
// Longer than the 255 characters that the reader keeps of a value; the report must still give the
// full 300.
const std::string kLongName = std::string(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Delimited, Checking,
    testing::Values(
        CheckCase{"NoFinding", "", kCity,
                  "Boston MA 617594\r\nLeeds UK 455123\r\n\"St Ives\" UK \" 11 \"\r\n", false,
                  "3 records checked, 0 findings\n", 0},
        CheckCase{"EmptyValuesAndBlanksAreNoFinding", "/c", kTyped,
                  "1.5,20240229,t\r\n\"\",\"\",\"\"\r\n\"  \",\" \",?\r\n-.25,20000229,n\r\n"
                  "+3.,\"\",Y\r\n",
                  false, "5 records checked, 0 findings\n", 0},
        CheckCase{"CutName", "/c", "\r\nLONGDESCRIPTION C 3\r\nDESCRIPTIO C 2\r\n", "abc,de\r\n",
                  false,
                  "record 0, LONGDESCRI: name: LONGDESCRIPTION of descriptor line 2 is cut to "
                  "10 characters\n"
                  "1 records checked, 1 findings\n"},
        CheckCase{"NamesMadeOneByTheCut", "/c",
                  "A C 1\r\nLONGDESCRIPTION1 C 1\r\nLONGDESCRI C 1\r\nLONGDESCRIPTION2 C 1\r\n",
                  "a,b,c,d\r\n", false,
                  "record 0, LONGDESCRI: name: LONGDESCRIPTION1 of descriptor line 2 is cut to "
                  "10 characters\n"
                  "record 0, LONGDESCRI: name: LONGDESCRIPTION2 of descriptor line 4 is cut to "
                  "10 characters\n"
                  "record 0, LONGDESCRI: name: LONGDESCRIPTION1 of descriptor line 2 and "
                  "LONGDESCRI of line 3 are both stored as LONGDESCRI\n"
                  "record 0, LONGDESCRI: name: LONGDESCRIPTION1 of descriptor line 2 and "
                  "LONGDESCRIPTION2 of line 4 are both stored as LONGDESCRI\n"
                  "record 0, LONGDESCRI: name: LONGDESCRI of descriptor line 3 and "
                  "LONGDESCRIPTION2 of line 4 are both stored as LONGDESCRI\n"
                  "1 records checked, 5 findings\n"},
        CheckCase{"Cut", "/c", kCity, "Boston,MA,1\r\nProvidence,RI,2\r\n", false,
                  "record 2, CITY: cut: 10 characters, width 8\n"
                  "2 records checked, 1 findings\n"},
        CheckCase{"CutPastThe255th", "/c", "NAME C 10\r\nN N 2\r\n",
                  "a,1\r\n" + kLongName + ",2\r\n", false,
                  "record 2, NAME: cut: 300 characters, width 10\n"
                  "2 records checked, 1 findings\n"},
        CheckCase{"Number", "/c", "AMOUNT N 7 2\r\nX C 1\r\n",
                  "1.5,x\r\n1.234,x\r\n12a,x\r\n.,x\r\n\"- 1\",x\r\n\" 7 \",x\r\n1e5,x\r\n", false,
                  "record 2, AMOUNT: number: \"1.234\" has 3 decimals, the field 2\n"
                  "record 3, AMOUNT: number: \"12a\" is not a number\n"
                  "record 4, AMOUNT: number: \".\" is not a number\n"
                  "record 5, AMOUNT: number: \"- 1\" is not a number\n"
                  "record 7, AMOUNT: number: \"1e5\" is not a number\n"
                  "7 records checked, 5 findings\n"},
        CheckCase{"Date", "/c", "BORN D 8\r\nX C 1\r\n",
                  "19610415,x\r\n20230230,x\r\n19000229,x\r\n2024-1-1,x\r\n00010101,x\r\n"
                  "00000101,x\r\n20241301,x\r\n20241200,x\r\n\"20241231  \",x\r\n",
                  false,
                  "record 2, BORN: date: \"20230230\" is not a date YYYYMMDD\n"
                  "record 3, BORN: date: \"19000229\" is not a date YYYYMMDD\n"
                  "record 4, BORN: date: \"2024-1-1\" is not a date YYYYMMDD\n"
                  "record 6, BORN: date: \"00000101\" is not a date YYYYMMDD\n"
                  "record 7, BORN: date: \"20241301\" is not a date YYYYMMDD\n"
                  "record 8, BORN: date: \"20241200\" is not a date YYYYMMDD\n"
                  "record 9, BORN: cut: 10 characters, width 8\n"
                  "9 records checked, 7 findings\n"},
        CheckCase{"Logical", "/c", "OK L 1\r\nX C 1\r\n", "T,x\r\nyes,x\r\nx,x\r\nf,x\r\n", false,
                  "record 2, OK: cut: 3 characters, width 1\n"
                  "record 2, OK: logical: \"yes\" is not T, F, Y, N or ?\n"
                  "record 3, OK: logical: \"x\" is not T, F, Y, N or ?\n"
                  "4 records checked, 3 findings\n"},
        // "New York" in the blank-delimited form: every record after it
        // starts inside a line, and the last one is cut short.
        CheckCase{"NewYork", "", kCity,
                  "Boston MA 617594\r\nNew York NY 8336817\r\nLeeds UK 455123\r\n"
                  "Paris FR 2148000\r\n",
                  false,
                  "record 2, ST: cut: 4 characters, width 2\n"
                  "record 2, POP: number: \"NY\" is not a number\n"
                  "record 3: shifted: starts inside line 2\n"
                  "record 3, ST: cut: 5 characters, width 2\n"
                  "record 3, POP: number: \"UK\" is not a number\n"
                  "record 4: shifted: starts inside line 3\n"
                  "record 4, ST: cut: 5 characters, width 2\n"
                  "record 4, POP: number: \"FR\" is not a number\n"
                  "record 5: shifted: starts inside line 4\n"
                  "record 5: dropped: 1 of 3 values\n"
                  "4 records checked, 10 findings\n"},
        CheckCase{"NewYorkCommaDelimited", "/c", kCity,
                  "Boston,MA,617594\r\nNew York,NY,8336817\r\nLeeds,UK,455123\r\n", false,
                  "3 records checked, 0 findings\n", 0},
        CheckCase{"TwoRecordsOnALine", "/c", "A C 1\r\nB C 1\r\n", "a,b,c,d\r\ne,f\r\n", false,
                  "record 2: shifted: starts inside line 1\n"
                  "3 records checked, 1 findings\n"},
        // Lone CR and LF end lines too; an empty first value is the comma.
        CheckCase{"LineEndsOfEveryKind", "/c", "A C 1\r\nB C 1\r\n", "a,b\rc,d\ne,f\r\n,g,h,i\r\n",
                  false,
                  "record 5: shifted: starts inside line 4\n"
                  "5 records checked, 1 findings\n"},
        CheckCase{"DroppedLastRecord", "/c", kCity, "Boston,MA,1\r\nLeeds,UK", false,
                  "record 2: dropped: 2 of 3 values\n"
                  "1 records checked, 1 findings\n"},
        CheckCase{"DroppedOneFieldWithoutLineEnd", "/c", "A C 5\r\n", "a\r\nb", false,
                  "record 2: dropped: 1 of 1 values\n"
                  "1 records checked, 1 findings\n"},
        CheckCase{"TrailingLineEndsAreNoRecord", "", kCity, "Boston MA 1\r\n\r\n \t\r\n\x1a", false,
                  "1 records checked, 0 findings\n", 0},
        CheckCase{"Utf8WithoutTheOption", "/c", kCity,
                  "Boston,MA,1\r\nZ\xC3\xBCrich,CH,2\r\n\xEF\xBB\xBFx,Y,3\r\n", false,
                  "record 2, CITY: encoding: \"Z\xC3\xBCrich\" reads as UTF-8; check and convert "
                  "with --utf8\n"
                  "record 3, CITY: encoding: \"\xEF\xBB\xBFx\" reads as UTF-8; check and convert "
                  "with --utf8\n"
                  "3 records checked, 2 findings\n"},
        // Code page 437 text hardly ever forms UTF-8.
        CheckCase{"CodePage437IsNoFinding", "/c", kCity,
                  "Z\x81rich,CH,1\r\n\x8E\x99\x9A,DE,2\r\n\xC9\xCD\xBB,X,3\r\n", false,
                  "3 records checked, 0 findings\n", 0},
        CheckCase{"Utf8", "/c", kCity,
                  "\xEF\xBB\xBFZ\xC3\xBCrich,CH,1\r\nK\xE2\x82\xAC\x6Cn,DE,2\r\nab\xC3(,X,3\r\n"
                  "\xC3\xA9t\xC3\xA9s,F\xC3\xA0,4\r\n",
                  true,
                  "record 2, CITY: encoding: U+20AC has no code page 437 form\n"
                  "record 3, CITY: encoding: bytes C3 are not UTF-8\n"
                  "4 records checked, 2 findings\n"},
        // A conversion stops at the value even though it would drop the
        // record.
        CheckCase{"Utf8InDroppedRecord", "/c", kCity, "Boston,MA,1\r\nK\xE2\x82\xACln,\xC3", true,
                  "record 2, CITY: encoding: U+20AC has no code page 437 form\n"
                  "record 2, ST: encoding: bytes C3 are not UTF-8\n"
                  "record 2: dropped: 2 of 3 values\n"
                  "1 records checked, 3 findings\n"},
        CheckCase{"Utf8WidthsCountCharacters", "/c", "CITY C 6\r\n",
                  "Z\xC3\xBCrich\r\nZ\xC3\xBCriche\r\n", true,
                  "record 2, CITY: cut: 7 characters, width 6\n"
                  "2 records checked, 1 findings\n"},
        // The findings before a fault are written; the report is the
        // conversion's.
        CheckCase{"UnmatchedQuotes", "/c", kCity, "Boston,MA,x\r\n\"Leeds,UK,1\r\n", false,
                  "record 1, POP: number: \"x\" is not a number\n"
                  "at record 2: unmatched quotes in: Leeds,UK,1\n",
                  99}));

// Rows for the fixed-width form, where bytes are taken by count. In "LineEnd", the two bytes after
// "def" are CR and "g", so record 2 has a wrong line end and record 3 is "hi" with a CR as its
// third byte, closed by the LF that follows. Record 4 is "jkl" with "XY" where the line end should
// be, and record 5 is back in step. Record 6 ends in a lone CR, which is accepted because nothing
// follows it.
INSTANTIATE_TEST_SUITE_P(
    FixedWidth, Checking,
    testing::Values(
        CheckCase{"NoFinding", "/f", kTyped,
                  "   1.5020240229T\r\n  -2   19610415n\n                \r\n", false,
                  "3 records checked, 0 findings\n", 0},
        CheckCase{"Values", "/f", kTyped,
                  "   1.5020240229T\r\n1.2.3  20240230x\r\n  12.5020241231?\r\n1.999  2024123 "
                  "\x01\r\n",
                  false,
                  "record 2, AMOUNT: number: \"1.2.3\" is not a number\n"
                  "record 2, BORN: date: \"20240230\" is not a date YYYYMMDD\n"
                  "record 2, OK: logical: \"x\" is not T, F, Y, N or ?\n"
                  "record 4, AMOUNT: number: \"1.999\" has 3 decimals, the field 2\n"
                  "record 4, BORN: date: \"2024123\" is not a date YYYYMMDD\n"
                  "record 4, OK: logical: \"\\x01\" is not T, F, Y, N or ?\n"
                  "4 records checked, 6 findings\n"},
        CheckCase{"LineEnd", "/f", "A C 3\r\n", "abc\r\ndef\rghi\r\njklXYmno\r\npqr\r", false,
                  "record 2: line end: 0D 67 instead of 0D 0A\n"
                  "record 4: line end: 58 59 instead of 0D 0A\n"
                  "6 records checked, 2 findings\n"},
        CheckCase{"Dropped", "/f", "A C 3\r\nB C 3\r\n", "abcdef\r\nabcd", false,
                  "record 2: dropped: 4 of 6 bytes\n"
                  "1 records checked, 1 findings\n"},
        CheckCase{"TrailingBlanksAreNoRecord", "/f", "A C 3\r\nB C 3\r\n", "abcdef\r\n \r\n\x1a",
                  false, "1 records checked, 0 findings\n", 0},
        CheckCase{"Utf8WithoutTheOption", "/f", "A C 6\r\n", "Z\xC3\xBCric\r\nZ\x81rich\r\n", false,
                  "record 1, A: encoding: \"Z\xC3\xBCric\" reads as UTF-8; check and convert with "
                  "--utf8\n"
                  "2 records checked, 1 findings\n"}));

// A check asks for the names not given, but for no dBASE file name.
TEST(Check, AsksForTwoNames) {
  testkit::TempDir dir;
  // One field of one character makes the smallest complete input. After "a" and its line end the
  // reader tries a second record, finds no value and ends, so the count is 1.
  testkit::write_file(dir.file("FIELDS.TXT"), "A C 1\r\n");
  testkit::write_file(dir.file("DATA.TXT"), "a\r\n");
  // No arguments at all, so both names are asked for, and each typed answer ends with a line feed.
  const Result r =
      run({}, {.check = true}, dir.file("DATA.TXT") + "\n" + dir.file("FIELDS.TXT") + "\n");
  // The typed answers are not part of the output, so the prompts follow each other on one line. A
  // third prompt, for a dBASE file, would break the comparison.
  EXPECT_EQ(r.out, kBanner +
                       "Enter the ascii file name: Enter the descriptor file name: "
                       "1 records checked, 0 findings\n");
  EXPECT_EQ(r.code, 0);
}

// An empty ASCII file name converts to no record, and is checked as none;
// a name that cannot be opened is refused as a conversion refuses it.
TEST(Check, AnEmptyAsciiNameHasNoRecord) {
  testkit::TempDir dir;
  testkit::write_file(dir.file("FIELDS.TXT"), "A C 1\r\n");
  // The empty first argument counts as a name that was given, so no prompt appears in the output.
  // With no record read, record_number stays at 0.
  const Result r = run({"", dir.file("FIELDS.TXT")}, {.check = true});
  EXPECT_EQ(r.out, kBanner + "0 records checked, 0 findings\n");
  EXPECT_EQ(r.code, 0);
  const Result none = run({dir.file("NONE.TXT"), dir.file("FIELDS.TXT")}, {.check = true});
  // The fault comes before any record is read, hence record 0, and the closing count line is not
  // written.
  EXPECT_EQ(none.out,
            kBanner + "at record 0: can't find ascii file: " + dir.file("NONE.TXT") + "\n");
  // 99 is the exit code of a fault, apart from the 0 and 1 of a check that ran to its end.
  EXPECT_EQ(none.code, 99);
}

// A conversion reports a failed read as its write error, naming the dBASE
// file; a check, which has none, names the ASCII file.
TEST(Check, AFailedReadStopsTheCheck) {
  testkit::TempDir dir;
  testkit::write_file(dir.file("FIELDS.TXT"), "A C 1\r\n");
  // On Linux this file can be opened, but a read from its start fails because nothing is mapped at
  // address 0. That gives a read error without special hardware; the test depends on /proc.
  const Result r = run({"/proc/self/mem", dir.file("FIELDS.TXT")}, {.check = true});
  // The number is 1 although the reader loads its first character before the loop, since
  // check_records asks about failure after it has raised the number. No "dropped" line may come
  // before the fault.
  EXPECT_EQ(r.out, kBanner + "at record 1: disk error reading ascii file: /proc/self/mem\n");
  EXPECT_EQ(r.code, 99);
}

// Findings go out in large pieces; a fault after many writes them all first.
TEST(Check, ManyFindingsBeforeAFault) {
  testkit::TempDir dir;
  testkit::write_file(dir.file("FIELDS.TXT"), "A C 1\r\n");
  std::string data;
  // Each record is one character too long and gives a line of about 43 characters. 5000 of them
  // come to more than 200,000, several times kPendingLimit, so some findings are written during
  // the run and the rest are still pending at the fault.
  for (int i = 0; i < 5000; ++i) data += "ab\r\n";
  // The quote is opened and never closed; the CR ends the search for it, so record 5001 stops the
  // run.
  testkit::write_file(dir.file("DATA.TXT"), data + "\"x\r\n");
  const Result r = run({dir.file("DATA.TXT"), dir.file("FIELDS.TXT"), "/c"}, {.check = true});
  EXPECT_EQ(r.code, 99);
  // The last finding has to stand directly before the fault's report, which shows that the pending
  // lines went out first.
  const std::string last =
      "record 5000, A: cut: 2 characters, width 1\n"
      "at record 5001: unmatched quotes in: x\n";
  // ASSERT and not EXPECT: with a shorter output the subtraction below would wrap around and
  // substr would throw.
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);
  // 3 lines for the banner, 1 for the form, 5000 findings and 1 for the fault. The exact sum shows
  // that no piece was lost or written twice.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3 + 1 + 5000 + 1);
}

// take_options removes the options from `args`, sets their flags and tells by its result whether
// the combination is allowed. The names and the form switch must be left in their order.
TEST(Check, OptionsAnywhere) {
  // After the names too: an option put last must not become the dBASE file
  // name of a conversion, nor hide the switch before it.
  for (const std::vector<std::string>& given :
       {std::vector<std::string>{"--utf8", "--check", "D", "F", "/c"},
        std::vector<std::string>{"D", "F", "/c", "--check", "--utf8"},
        std::vector<std::string>{"D", "--utf8", "F", "--check", "/c"}}) {
    // A copy, because take_options changes the list it is given.
    std::vector<std::string> args = given;
    // Made anew for each order, so that a flag set in one pass cannot make the next one succeed.
    RunOptions options;
    EXPECT_TRUE(take_options(args, options));
    EXPECT_TRUE(options.check);
    EXPECT_TRUE(options.utf8);
    EXPECT_EQ(args, (std::vector<std::string>{"D", "F", "/c"}));
  }
  std::vector<std::string> args;
  RunOptions options;
  // --utf8 does not go with the fixed-width form. Both orders are tried, and the switch in either
  // case, so that the refusal depends on neither.
  for (const std::vector<std::string>& fixed :
       {std::vector<std::string>{"--utf8", "D", "F", "OUT", "/f"},
        std::vector<std::string>{"D", "F", "OUT", "/F", "--utf8"}}) {
    args = fixed;
    EXPECT_FALSE(take_options(args, options));
  }
  // --check alone is allowed with the fixed-width form; it is --utf8 that is refused.
  args = {"--check", "D", "F", "/f"};
  // The refused calls above used the same struct and may have left flags in it, so it is cleared.
  options = {};
  EXPECT_TRUE(take_options(args, options));
}

// Calls the tests of a value directly, for edge cases that would each need a data file otherwise.
// The text streamed after each expectation names the one that failed.
TEST(Check, ValueTests) {
  std::size_t decimals = 0;
  // One digit on either side of the point is enough, so ".5" and "5." both pass, as do a sign,
  // leading zeros and blanks around the number.
  for (const char* number : {"1", " -1 ", "+0.5", ".5", "5.", "  12.250  ", "007"}) {
    EXPECT_TRUE(is_number(number, decimals)) << number;
  }
  // Empty and blank texts are no numbers here, although a blank value gives no finding: check_type
  // lets it pass before it calls is_number.
  for (const char* number : {"", " ", "-", ".", "1 2", "1e5", "1,5", "--1", "0x1", "1.2.3"}) {
    EXPECT_FALSE(is_number(number, decimals)) << number;
  }
  EXPECT_TRUE(is_number(" 3.125", decimals));
  // Leading blanks and the digits before the point do not count as decimals.
  EXPECT_EQ(decimals, 3u);
  // 2024 is a leap year by 4 and 2000 by 400. 00010101 and 99991231 are the two ends of the range,
  // and the last text shows that trailing blanks are dropped.
  for (const char* date : {"20240229", "20000229", "99991231", "00010101", "19610415  "}) {
    EXPECT_TRUE(is_date(date)) << date;
  }
  // 1900 divides by 100 but not by 400, year 0 is out of range and April has 30 days. The others
  // fail on their form: 7 or 9 characters, a leading blank, which is not dropped, or hyphens.
  for (const char* date : {"20230229", "19000229", "00000101", "20240431", "2024041", " 20240415",
                           "2024-4-15", "202404150"}) {
    EXPECT_FALSE(is_date(date)) << date;
  }
  // Valid as UTF-8, but without a character of several bytes there is nothing to report.
  EXPECT_FALSE(reads_as_utf8("plain", false));
  EXPECT_TRUE(reads_as_utf8("\xC3\xBC", false));
  // C3 announces a second byte that never comes. The same ending passes in the next line, where
  // `cut` says that the text was cut off.
  EXPECT_FALSE(reads_as_utf8("\xC3", false));
  EXPECT_TRUE(reads_as_utf8("a\xC3", true));
  // 81 can only continue a character, not begin one; in code page 437 it is a letter.
  EXPECT_FALSE(reads_as_utf8("\x81", false));
  EXPECT_TRUE(reads_as_utf8("\xF0\x9F\x98\x80", false));
  // These bytes would stand for U+110000, one past the last code point U+10FFFF, so a decoder has
  // to refuse them although their pattern looks right.
  EXPECT_FALSE(reads_as_utf8("\xF4\x90\x80\x80", false));
}

}  // namespace
}  // namespace dbconvert
