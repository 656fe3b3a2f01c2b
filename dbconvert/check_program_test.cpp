// The built dbload with --check and --utf8: no file written or touched,
// the conversion's refusals, the usage error, and a UTF-8 file read back
// from its dBASE file by a real reader.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class CheckProgram : public testing::Test {
 protected:
  testkit::ProgramResult dbload(std::vector<std::string> args) {
    testkit::ProgramRun run;
    run.program = testkit::built_program("bin/dbload");
    run.args = std::move(args);
    run.directory = dir.path();
    return testkit::run_program(run);
  }
  void write(const std::string& name, std::string_view bytes) {
    testkit::write_file(dir.path() / name, bytes);
  }

  testkit::TempDir dir;
};

// A check put before a conversion's command line writes nothing, not even
// the dBASE file it names, and leaves one that exists as it was.
TEST_F(CheckProgram, LeavesEveryFileAsItWas) {
  write("FIELDS.TXT", "NAME C 4\r\n");
  write("DATA.TXT", "Anna\r\nBernadette\r\n");
  const testkit::ProgramResult fresh = dbload({"--check", "DATA.TXT", "FIELDS.TXT", "OUT", "/c"});
  EXPECT_EQ(fresh.exit_code, 1);
  EXPECT_NE(fresh.out.find("\nrecord 2, NAME: cut: 10 characters, width 4\n"
                           "2 records checked, 1 findings\n"),
            std::string::npos)
      << fresh.out;
  EXPECT_FALSE(fs::exists(dir.path() / "OUT.DBF"));
  EXPECT_FALSE(fs::exists(dir.path() / "OUT"));

  write("OUT.DBF", "not a dBASE file");
  const fs::file_time_type before = fs::last_write_time(dir.path() / "OUT.DBF");
  const testkit::ProgramResult again = dbload({"--check", "DATA.TXT", "FIELDS.TXT", "OUT.DBF"});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_EQ(testkit::read_file(dir.path() / "OUT.DBF"), "not a dBASE file");
  EXPECT_EQ(fs::last_write_time(dir.path() / "OUT.DBF"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

struct Refusal {
  std::string name;
  std::string fields;
  std::string data;
  std::vector<std::string> args;  // of the check
  // The conversion is given a dBASE file name as its third argument (a
  // fault of the descriptor comes before it is asked for).
  bool dbase_name = false;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.name;
}

class CheckRefusals : public CheckProgram, public testing::WithParamInterface<Refusal> {};

// What stops a conversion stops a check with the same line and status; for
// a fault of the descriptor, which comes before the dBASE file is named,
// the whole console text is the same.
TEST_P(CheckRefusals, AreTheConversionsByteForByte) {
  const Refusal& r = GetParam();
  write("FIELDS.TXT", r.fields);
  write("DATA.TXT", r.data);
  std::vector<std::string> convert = r.args;
  if (r.dbase_name) convert.insert(convert.begin() + 2, "OUT.DBF");
  std::vector<std::string> check = r.args;
  check.insert(check.begin(), "--check");
  const testkit::ProgramResult converted = dbload(convert);
  const testkit::ProgramResult checked = dbload(check);
  EXPECT_EQ(converted.exit_code, 99);
  EXPECT_EQ(checked.exit_code, 99);
  const std::size_t line = converted.out.rfind("at record ");
  ASSERT_NE(line, std::string::npos) << converted.out;
  const std::string report = converted.out.substr(line);
  EXPECT_EQ(checked.out.substr(checked.out.size() - std::min(checked.out.size(), report.size())),
            report);
  if (report.starts_with("at record 0: ")) {
    EXPECT_EQ(checked.out, converted.out);
  }
  EXPECT_EQ(checked.err, converted.err);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CheckRefusals,
    testing::Values(
        Refusal{"DescriptorType", "PRICE X 10 2\r\n", "1\r\n", {"DATA.TXT", "FIELDS.TXT"}},
        Refusal{"DescriptorWidth", "CITY C\r\n", "1\r\n", {"DATA.TXT", "FIELDS.TXT", "/c"}},
        Refusal{
            "DescriptorDecimals", "AMOUNT N 8 X\r\n", "1\r\n", {"DATA.TXT", "FIELDS.TXT", "/f"}},
        Refusal{"NoField", "\r\nNAME\r\n", "1\r\n", {"DATA.TXT", "FIELDS.TXT"}},
        Refusal{"MissingDescriptor", "", "1\r\n", {"DATA.TXT", "NONE.TXT", "/c"}},
        Refusal{"SwitchTakenAsDescriptor", "", "1\r\n", {"DATA.TXT", "/c"}},
        Refusal{"UnmatchedQuotes",
                "A C 3\r\nB C 3\r\n",
                "a,b\r\nc,\"d\r\n",
                {"DATA.TXT", "FIELDS.TXT", "/c"},
                true},
        Refusal{
            "UnmatchedQuotesAtTheEnd", "A C 3\r\n", "a \"bcd", {"DATA.TXT", "FIELDS.TXT"}, true}));

TEST_F(CheckProgram, Utf8WithTheFixedWidthFormIsAUsageError) {
  write("FIELDS.TXT", "A C 3\r\n");
  write("DATA.TXT", "abc\r\n");
  for (const auto& args :
       {std::vector<std::string>{"--utf8", "DATA.TXT", "FIELDS.TXT", "OUT", "/f"},
        std::vector<std::string>{"--check", "--utf8", "DATA.TXT", "FIELDS.TXT", "/F"}}) {
    const testkit::ProgramResult r = dbload(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "dbload: --utf8 reads the delimited forms only, not /f\n"
              "Try 'dbload --help' for more information.\n");
    EXPECT_FALSE(fs::exists(dir.path() / "OUT.DBF"));
  }
}

// UTF-8 text in, code page 437 stored: dbfread, told the file is in code
// page 437, reads back the text that went in; widths count characters.
TEST_F(CheckProgram, Utf8RoundTripThroughDbfread) {
  write("FIELDS.TXT", "CITY C 8\r\nNOTE C 12\r\nN N 3\r\n");
  write("DATA.TXT",
        "\xEF\xBB\xBF"
        "Z\xC3\xBCrich,\"\xC2\xBD \xC2\xB0"
        "C \xE2\x89\xA5 \xCE\xB1\xC3\x9F\",1\r\n"
        "K\xC3\xB6ln,\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\x89t\xC3\xA9,2\r\n"
        "M\xC3\xA1"
        "laga,\xC2\xA3\xC2\xA5\xC3\xB1\xC3\x91\xC2\xBF\xC2\xA1,3\r\n");
  const testkit::ProgramResult check =
      dbload({"--check", "--utf8", "DATA.TXT", "FIELDS.TXT", "/c"});
  EXPECT_EQ(check.exit_code, 0) << check.out;
  EXPECT_NE(check.out.find("\n3 records checked, 0 findings\n"), std::string::npos) << check.out;
  const testkit::ProgramResult convert = dbload({"--utf8", "DATA.TXT", "FIELDS.TXT", "OUT", "/c"});
  ASSERT_EQ(convert.exit_code, 0) << convert.out;

  const char* script = R"(
import dbfread
for record in dbfread.DBF('OUT.DBF', encoding='cp437', char_decode_errors='strict'):
    print('|'.join(str(v) for v in record.values()))
)";
  testkit::ProgramRun run;
  run.program = "/usr/bin/python3";
  run.args = {"-c", script};
  run.directory = dir.path();
  const testkit::ProgramResult read = testkit::run_program(run);
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(read.out,
            "Z\xC3\xBCrich|\xC2\xBD \xC2\xB0"
            "C \xE2\x89\xA5 \xCE\xB1\xC3\x9F|1\n"
            "K\xC3\xB6ln|\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\x89t\xC3\xA9|2\n"
            "M\xC3\xA1"
            "laga|\xC2\xA3\xC2\xA5\xC3\xB1\xC3\x91\xC2\xBF\xC2\xA1|3\n");
  // Each character one byte: the record is 1 + 8 + 12 + 3 bytes.
  EXPECT_EQ(fs::file_size(dir.path() / "OUT.DBF"), 32u * 4 + 1 + 3 * 24 + 1);
}

TEST_F(CheckProgram, Utf8ConversionStopsAtACharacterWithoutAForm) {
  write("FIELDS.TXT", "CITY C 8\r\n");
  write("DATA.TXT", "Leeds\r\nK\xE2\x82\xACln\r\n");
  const testkit::ProgramResult r = dbload({"--utf8", "DATA.TXT", "FIELDS.TXT", "OUT", "/c"});
  EXPECT_EQ(r.exit_code, 99);
  EXPECT_TRUE(r.out.ends_with("at record 2: no code page 437 form for U+20AC in CITY\n")) << r.out;
  const testkit::ProgramResult check =
      dbload({"--check", "--utf8", "DATA.TXT", "FIELDS.TXT", "/c"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_TRUE(
      check.out.ends_with("record 2, CITY: encoding: U+20AC has no code page 437 form\n"
                          "2 records checked, 1 findings\n"))
      << check.out;
}

}  // namespace
