// dBASE files that dbload writes, read back by the dBASE readers of the
// system: Python's dbfread, dbview and GDAL's ogrinfo. Each must see the
// field definitions, the record count and the values that went in.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

// The widths add up to 8 + 24 + 8 + 5 + 8 + 1 = 54, so with the deletion flag a record takes 55
// bytes. DESCRIPTIO has ten characters, the longest name a dBASE III field can have.
constexpr std::string_view kFields =
    "PART_NO C 8\r\nDESCRIPTIO C 24\r\nPRICE N 8 2\r\nQTY N 5\r\nRECEIVED D 8\r\nIN_STOCK L 1\r\n";
// The quoted comma in the first record must stay inside its field, the 0 must come back as a
// number and not as an empty value, and T and Y both have to read as true.
constexpr std::string_view kData =
    "A-1001,\"Hex bolt, M8 x 40\",0.35,1200,19870302,T\r\n"
    "B-2040,Hinge,4.90,0,19861115,F\r\n"
    "C-3100,Cabinet lock,12.50,14,19880120,Y\r\n";

// Each test gets its own directory and a fresh conversion in it, so a reader's test depends on no
// other test. A derived fixture that overrides SetUp gets only the directory and peer().
class DbfPeers : public testing::Test {
 protected:
  void SetUp() override {
    testkit::write_file(dir.path() / "FIELDS.TXT", kFields);
    testkit::write_file(dir.path() / "DATA.TXT", kData);
    testkit::ProgramRun run;
    run.program = testkit::built_program("bin/dbload");
    run.args = {"DATA.TXT", "FIELDS.TXT", "STOCK", "/c"};
    run.directory = dir.path();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no reader is run on a file
    // that was not converted.
    ASSERT_EQ(testkit::run_program(run).exit_code, 0);
  }

  // Runs a reader in the test's directory, which is why the tests can name their files without a
  // path. A reader that is not installed fails the test rather than skipping it; ADD_FAILURE is
  // used because the fatal macros cannot stand in a function that returns a value.
  testkit::ProgramResult peer(const std::string& program, std::vector<std::string> args) {
    if (!std::filesystem::exists(program)) {
      ADD_FAILURE() << program
                    << " is missing: install the packages of scripts/packages/dbload.txt";
      return {};
    }
    testkit::ProgramRun run;
    run.program = program;
    run.args = std::move(args);
    run.directory = dir.path();
    return testkit::run_program(run);
  }

  testkit::TempDir dir;
};

TEST_F(DbfPeers, DbfreadSeesTheFieldsCountAndValues) {
  // With strict decoding a byte that does not fit the encoding raises an exception, which shows up
  // as a nonzero exit code. Printing repr of the values shows their types too: 1200 comes back as
  // an integer, 0.35 as a float and the date as a date object.
  const char* script = R"(
import dbfread
table = dbfread.DBF('STOCK.DBF', char_decode_errors='strict')
print(len(table))
for f in table.fields:
    print(f.name, f.type, f.length, f.decimal_count)
for record in table:
    print(repr(list(record.values())))
)";
  const testkit::ProgramResult r = peer("/usr/bin/python3", {"-c", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out,
            "3\n"
            "PART_NO C 8 0\nDESCRIPTIO C 24 0\nPRICE N 8 2\nQTY N 5 0\nRECEIVED D 8 0\n"
            "IN_STOCK L 1 0\n"
            "['A-1001', 'Hex bolt, M8 x 40', 0.35, 1200, datetime.date(1987, 3, 2), True]\n"
            "['B-2040', 'Hinge', 4.9, 0, datetime.date(1986, 11, 15), False]\n"
            "['C-3100', 'Cabinet lock', 12.5, 14, datetime.date(1988, 1, 20), True]\n");
}

TEST_F(DbfPeers, DbviewSeesTheFieldsCountAndValues) {
  const testkit::ProgramResult info = peer("/usr/bin/dbview", {"-i", "-e", "-o", "STOCK.DBF"});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  // The header length is 32 + 6 * 32 + 1 = 225: the file header, six descriptors and the
  // terminator. The whole text is compared, including the last update, so the test passes only
  // while the converter writes this fixed date and not the current day. dbview itself turns
  // PART_NO into "Part no".
  EXPECT_EQ(info.out,
            "File version  : 3\n"
            "Last update   : 01/01/1980\n"
            "Number of recs: 3\n"
            "Header length : 225\n"
            "Record length : 55\n"
            "Field Name\tType\tLength\tDecimal Pos\n"
            "Part no   \t  C\t    8\t    0\n"
            "Descriptio\t  C\t   24\t    0\n"
            "Price     \t  N\t    8\t    2\n"
            "Qty       \t  N\t    5\t    0\n"
            "Received  \t  D\t    8\t    0\n"
            "In stock  \t  L\t    1\t    0\n");
  // Here the numbers appear as the characters stored in the file, so 4.90 keeps its last zero,
  // which the dbfread test cannot show because it sees the number 4.9.
  const testkit::ProgramResult rows = peer("/usr/bin/dbview", {"-b", "-t", "-d", "|", "STOCK.DBF"});
  EXPECT_EQ(rows.exit_code, 0) << rows.err;
  EXPECT_EQ(rows.out,
            "A-1001|Hex bolt, M8 x 40|0.35|1200|19870302|T|\n"
            "B-2040|Hinge|4.90|0|19861115|F|\n"
            "C-3100|Cabinet lock|12.50|14|19880120|Y|\n");
}

TEST_F(DbfPeers, OgrinfoSeesTheFieldsCountAndValues) {
  const testkit::ProgramResult r = peer("/usr/bin/ogrinfo", {"-ro", "-al", "STOCK.DBF"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Only these lines are searched for, so the rest of ogrinfo's output may vary. The date field is
  // listed with width 10, the length of 1987/03/02, although the file stores 8 digits.
  for (const char* line : {
           "Feature Count: 3\n",
           "PART_NO: String (8.0)\n",
           "DESCRIPTIO: String (24.0)\n",
           "PRICE: Real (8.2)\n",
           "QTY: Integer (5.0)\n",
           "RECEIVED: Date (10.0)\n",
           "IN_STOCK: String (1.0)\n",
           "  DESCRIPTIO (String) = Hex bolt, M8 x 40\n",
           "  PRICE (Real) = 0.35\n",
           "  QTY (Integer) = 1200\n",
           "  RECEIVED (Date) = 1987/03/02\n",
           "  IN_STOCK (String) = T\n",
           "  PART_NO (String) = C-3100\n",
           "  PRICE (Real) = 12.50\n",
           "  RECEIVED (Date) = 1988/01/20\n",
       }) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
  }
  // ogrinfo numbers the records of a dBASE file from 0, so three records end at 2 and a 3 would
  // mean one too many.
  EXPECT_EQ(r.out.find("OGRFeature(STOCK):3"), std::string::npos);
  EXPECT_NE(r.out.find("OGRFeature(STOCK):2"), std::string::npos);
}

// A --utf8 conversion marks its text as code page 437, and --codepage-mark
// marks any conversion: the readers then decode the names without being
// told the encoding.
class CodePagePeers : public DbfPeers, public testing::WithParamInterface<const char*> {
 protected:
  // Replaces the base class's SetUp, so no STOCK.DBF exists in these tests. Both inputs hold the
  // same two names: the u with diaeresis is C3 BC in UTF-8 and 81 in code page 437, the o with
  // diaeresis C3 B6 and 94. In UTF-8 the first name takes 7 bytes, so it fits the width of 6 only
  // once it is converted.
  void SetUp() override {
    testkit::write_file(dir.path() / "CITY.FLD", "CITY C 6\r\n");
    testkit::write_file(dir.path() / "CITIES.TXT", "Z\xC3\xBCrich\r\nK\xC3\xB6ln\r\n");
    testkit::write_file(dir.path() / "CITIES.437", "Z\x81rich\r\nK\x94ln\r\n");
    testkit::ProgramRun run;
    run.program = testkit::built_program("bin/dbload");
    // The parameter is a char pointer; wrapping it in a string_view compares the text and not the
    // addresses. Each switch gets the input in the encoding it expects, and both runs write
    // CITIES.DBF.
    run.args = std::string_view(GetParam()) == "--utf8"
                   ? std::vector<std::string>{"--utf8", "CITIES.TXT", "CITY.FLD", "CITIES"}
                   : std::vector<std::string>{GetParam(), "CITIES.437", "CITY.FLD", "CITIES"};
    run.directory = dir.path();
    ASSERT_EQ(testkit::run_program(run).exit_code, 0);
  }
};

// The script passes no encoding, so the names come out right only if dbfread takes the code page
// from the header. One expected text serves both switches.
TEST_P(CodePagePeers, DbfreadDecodesTheNamesUntold) {
  const char* script = R"(
import dbfread
for record in dbfread.DBF('CITIES.DBF', char_decode_errors='strict'):
    print(record['CITY'])
)";
  const testkit::ProgramResult r = peer("/usr/bin/python3", {"-c", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Z\xC3\xBCrich\nK\xC3\xB6ln\n");
}

TEST_P(CodePagePeers, OgrinfoDecodesTheNamesUntold) {
  const testkit::ProgramResult r = peer("/usr/bin/ogrinfo", {"-ro", "-al", "CITIES.DBF"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // ogrinfo prints the values recoded to UTF-8, so the stored byte 81 has to appear here as C3 BC.
  EXPECT_NE(r.out.find("  CITY (String) = Z\xC3\xBCrich\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  CITY (String) = K\xC3\xB6ln\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Marks, CodePagePeers, testing::Values("--utf8", "--codepage-mark"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the switch cannot be used as it is; substr(2) drops its two
                           // dashes before the comparison.
                           return std::string(info.param).substr(2) == "utf8" ? "Utf8"
                                                                              : "CodepageMark";
                         });

// Without a mark the header names no code page, as a dBASE file of the
// converter always has: a reader told nothing cannot decode the names.
TEST_F(DbfPeers, WithoutAMarkDbfreadMustBeToldTheCodePage) {
  // The base SetUp has already put the STOCK files in this directory; the names used here differ
  // from them, so nothing is overwritten.
  testkit::write_file(dir.path() / "CITY.FLD", "CITY C 6\r\n");
  testkit::write_file(dir.path() / "CITIES.437", "Z\x81rich\r\n");
  testkit::ProgramRun run;
  run.program = testkit::built_program("bin/dbload");
  run.args = {"CITIES.437", "CITY.FLD", "CITIES"};
  run.directory = dir.path();
  ASSERT_EQ(testkit::run_program(run).exit_code, 0);
  // Byte 29 of the header is where a dBASE file carries its code page mark; zero means none.
  EXPECT_EQ(testkit::read_file(dir.path() / "CITIES.DBF")[29], '\0');
  const char* script = R"(
import dbfread
for record in dbfread.DBF('CITIES.DBF', encoding='cp437', char_decode_errors='strict'):
    print(record['CITY'])
)";
  // The bytes themselves are right even without the mark: with cp437 given in the script, 81
  // decodes to the expected letter.
  const testkit::ProgramResult r = peer("/usr/bin/python3", {"-c", script});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "Z\xC3\xBCrich\n");
}

}  // namespace
