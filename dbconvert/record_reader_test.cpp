#include "dbconvert/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dbconvert/test_support.h"
#include "testkit/scripted_console.h"

namespace dbconvert {
namespace {

using namespace std::string_literals;

FieldTable fields_of_widths(const std::vector<int>& widths) {
  FieldTable table;
  for (const int width : widths) {
    FieldDefinition& field = table.fields[static_cast<std::size_t>(table.field_count++)];
    field.name[0] = 'F';
    field.width = static_cast<std::uint8_t>(width);
    table.record_length += width;
  }
  return table;
}

// The records that the data gives, each as "|" + the field bytes (the
// deletion flag stands for the bar), then the report line if the reading
// stopped with one. The driver's calling order is followed: next_char once,
// then read_record until data_ended.
std::vector<std::string> read_all(InputForm form, const std::vector<int>& widths,
                                  const std::string& data, std::size_t block_size,
                                  ValueReading reading = {}) {
  const FieldTable table = fields_of_widths(widths);
  testkit::ScriptedConsole console;
  Conversion conversion(console);
  auto file = AsciiFile::from_memory(data, block_size);
  RecordReader reader(conversion, *file, form, table, block_size, reading);
  std::vector<std::string> records;
  const bool stopped = stops_with_99([&] {
    if (form != InputForm::kFixedWidth) reader.next_char();
    for (int guard = 0; guard < 1000; ++guard) {
      ++conversion.record_number;
      reader.read_record();
      if (reader.data_ended()) return;
      const std::string_view record = reader.record();
      EXPECT_EQ(record[0], ' ');
      records.push_back("|" + std::string(record.substr(1)));
    }
    ADD_FAILURE() << "no end of the data";
  });
  if (stopped) records.push_back(console.output());
  return records;
}

struct RecordCase {
  InputForm form;
  std::vector<int> widths;
  std::string data;
  std::vector<std::string> records;
};

constexpr InputForm kBlank = InputForm::kBlankDelimited;
constexpr InputForm kComma = InputForm::kCommaDelimited;
constexpr InputForm kFixed = InputForm::kFixedWidth;

// Test listings show a case by its form, widths and data (control bytes as
// escapes).
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << (c.form == InputForm::kBlankDelimited   ? "blank"
          : c.form == InputForm::kCommaDelimited ? "comma"
                                                 : "fixed");
  for (const int width : c.widths) *os << '_' << width;
  *os << ':';
  print_case_text(c.data, os);
}

class RecordReading : public testing::TestWithParam<RecordCase> {};

// Every case is read with tiny blocks too, so that block boundaries fall
// everywhere: the records must not change.
TEST_P(RecordReading, GivesItsRecords) {
  const RecordCase& c = GetParam();
  for (const std::size_t block :
       {kReadBlock, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    EXPECT_EQ(read_all(c.form, c.widths, c.data, block), c.records)
        << "data [" << c.data << "] block " << block;
  }
}

// A check reads the same records; so does a UTF-8 reading of ASCII data
// (which is the same text in both).
TEST_P(RecordReading, GivesTheSameRecordsToACheckAndAsUtf8) {
  const RecordCase& c = GetParam();
  const bool ascii = std::all_of(c.data.begin(), c.data.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  for (const std::size_t block : {kReadBlock, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    EXPECT_EQ(read_all(c.form, c.widths, c.data, block, {.note_facts = true}), c.records)
        << "check, block " << block;
    if (ascii && c.form != kFixed) {
      EXPECT_EQ(read_all(c.form, c.widths, c.data, block, {.utf8 = true}), c.records)
          << "utf8, block " << block;
    }
  }
}

struct Utf8Case {
  std::vector<int> widths;
  std::string data;
  std::vector<std::string> records;
};

void PrintTo(const Utf8Case& c, std::ostream* os) {
  print_case_text(c.data, os);
}

class Utf8Reading : public testing::TestWithParam<Utf8Case> {};

// Values mapped to code page 437 before they are cut: widths count
// characters; the byte order mark is passed over, also in tiny blocks.
TEST_P(Utf8Reading, StoresCodePage437) {
  const Utf8Case& c = GetParam();
  for (const std::size_t block : {kReadBlock, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    EXPECT_EQ(read_all(kComma, c.widths, c.data, block, {.utf8 = true}), c.records)
        << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8Reading,
    testing::Values(
        Utf8Case{{6, 2}, "Z\u00FCrich,CH\r\n", {"|Z\x81richCH"}},
        Utf8Case{{3}, "\u00E9t\u00E9s\r\n", {"|\x82t\x82"}},
        Utf8Case{{4}, "\u2591\u03B1\u00A0\u00FF\r\n", {"|\xB0\xE0\xFF\x98"}},
        Utf8Case{{3},
                 "\xEF\xBB\xBF"
                 "ab\r\n",
                 {"|ab "}},
        Utf8Case{{3}, "\xEF\xBB\xBF", {}},
        Utf8Case{{3},
                 "\xEF\xBB"
                 "ab\r\n",
                 {"at record 1: bytes not valid UTF-8: EF BB in F\n"}},
        // Not at the start: a character like any other, without a form.
        Utf8Case{{3},
                 "a\r\n\xEF\xBB\xBF\r\n",
                 {"|a  ", "at record 2: no code page 437 form for U+FEFF in F\n"}},
        Utf8Case{
            {255, 1}, std::string(300, 'x') + "\u00FC,y\r\n", {"|" + std::string(255, 'x') + "y"}},
        Utf8Case{{5}, "K\u20ACln\r\n", {"at record 1: no code page 437 form for U+20AC in F\n"}},
        Utf8Case{
            {5}, "a\r\nb\xC3(\r\n", {"|a    ", "at record 2: bytes not valid UTF-8: C3 in F\n"}},
        Utf8Case{{5}, "ab\xE2\x82\r\n", {"at record 1: bytes not valid UTF-8: E2 82 in F\n"}},
        Utf8Case{{5}, "\xED\xA0\x80\r\n", {"at record 1: bytes not valid UTF-8: ED in F\n"}},
        Utf8Case{{5}, "\xC0\xAF\r\n", {"at record 1: bytes not valid UTF-8: C0 in F\n"}},
        // An unmatched quote is reported before a character in its value.
        Utf8Case{{5}, "\"\u20AC\r\n", {"at record 1: unmatched quotes in: \u20AC\n"}}));

const std::string k300(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Delimited, RecordReading,
    testing::Values(
        // Plain lines; values cut and padded.
        RecordCase{kComma, {5, 5}, "a,b\r\nc,d\r\n", {"|a    b    ", "|c    d    "}},
        RecordCase{kComma, {3}, "abcdef\r\nab\r\n", {"|abc", "|ab "}},
        RecordCase{kComma, {3, 2}, "1,2\n3,4\n", {"|1  2 ", "|3  4 "}},
        // Several records on one line; values spanning lines.
        RecordCase{kComma, {1, 1}, "a,b,c,d", {"|ab", "|cd"}},
        RecordCase{kComma, {1, 1, 1}, "a\r\nb\r\n\r\nc\r\n", {"|abc"}},
        RecordCase{kBlank, {2, 2}, "a b c d\r\n", {"|a b ", "|c d "}},
        // Blanks, commas and their runs.
        RecordCase{kBlank, {1, 1, 1}, "a , b\r\n", {"|a b"}},
        RecordCase{kBlank, {3, 4, 2}, "New York,NY\r\n", {"|NewYorkNY"}},
        RecordCase{kComma, {8, 2}, "New York,NY\r\n", {"|New YorkNY"}},
        RecordCase{kComma, {2, 2, 2}, "a,,b\r\n", {"|a   b "}},
        RecordCase{kComma, {2, 2}, "  a,   b\r\n", {"|a b "}},
        RecordCase{kComma, {4, 1}, "a  ,b\r\n", {"|a   b"}},
        RecordCase{kBlank, {2, 2}, "a\tb\r\n", {"|a b "}},
        RecordCase{kBlank, {2, 2}, std::string("a\0b\r\n", 5), {"|a b "}},
        // An empty last value at a line end is not seen.
        RecordCase{kComma, {1, 1, 1}, "a,b,\r\nc,d,e\r\n", {"|abc", "|de "}},
        // Quotes: commas and blanks inside, doubled quotes, a quote inside
        // an unquoted value, and what follows a closing quote.
        RecordCase{kComma, {4, 1}, "\"a,b\",c\r\n", {"|a,b c"}},
        RecordCase{kBlank, {8, 1}, "\"New York\" NY\r\n", {"|New YorkN"}},
        RecordCase{kComma, {1, 1}, "\"a\"\"b\"\r\n", {"|ab"}},
        RecordCase{kComma, {4}, "ab\"c\r\n", {"|ab\"c"}},
        RecordCase{kComma, {1, 1, 1}, "\"a\" ,b\r\n", {"|a b"}},
        RecordCase{kComma, {2, 2}, "\"\",x\r\n", {"|  x "}},
        RecordCase{kComma, {3}, "\"abcdef\"\r\n", {"|abc"}},
        // Bytes above 127 are ordinary characters.
        RecordCase{kComma, {3}, "\xe9t\xe9\r\n", {"|\xe9t\xe9"}},
        // Byte 26 ends the data.
        RecordCase{kComma,
                   {1, 1},
                   "a,b\r\n\x1a"
                   "c,d\r\n",
                   {"|ab"}},
        RecordCase{kComma, {1, 1}, "a,b\x1a", {"|ab"}},
        // The last record: one field, a last value into the end of the file.
        RecordCase{kComma, {1}, "a\r\nb\r\n", {"|a", "|b"}},
        RecordCase{kComma, {1}, "a\r\nb", {"|a"}}, RecordCase{kComma, {1}, "\"a\"", {}},
        RecordCase{kComma, {1, 1}, "a,b", {"|ab"}}, RecordCase{kComma, {1, 1}, "a,b\r\nc", {"|ab"}},
        RecordCase{kComma, {1, 1, 1}, "a,b,c\r\nd,e", {"|abc"}},
        // A comma that is the last byte of the data ends it too.
        RecordCase{kComma, {3, 3}, "c,", {}}, RecordCase{kComma, {3}, "a,\r\nb,\x1a", {"|a  "}},
        // Nothing to read.
        RecordCase{kComma, {1, 1}, "", {}}, RecordCase{kBlank, {1}, "\r\n \r\n\t\r\n", {}},
        // Values longer than 255 characters are cut there, and then at the width.
        RecordCase{kComma, {255, 1}, k300 + ",y\r\n", {"|" + std::string(255, 'x') + "y"}},
        // Unmatched quotes.
        RecordCase{kComma, {5}, "\"abc\r\n", {"at record 1: unmatched quotes in: abc\n"}},
        RecordCase{
            kComma, {5}, "x\r\n\"abc", {"|x    ", "at record 2: unmatched quotes in: abc\n"}},
        RecordCase{kComma, {5}, "\"a\tb\"\r\n", {"at record 1: unmatched quotes in: a\n"}},
        RecordCase{kComma, {5}, "\"ab\nc\"\r\n", {"at record 1: unmatched quotes in: ab\n"}},
        RecordCase{kComma,
                   {2},
                   "\"" + k300,
                   {"at record 1: unmatched quotes in: " + std::string(120, 'x') + "\n"}}));

INSTANTIATE_TEST_SUITE_P(
    FixedWidth, RecordReading,
    testing::Values(
        RecordCase{kFixed, {3, 2}, "abcde\r\nfghij\r\n", {"|abcde", "|fghij"}},
        // A lone line feed ends a line too.
        RecordCase{kFixed, {3, 2}, "abcde\nfghij\n", {"|abcde", "|fghij"}},
        RecordCase{kFixed, {3, 2}, "abcde\r\nfghij\nklmno\r\n", {"|abcde", "|fghij", "|klmno"}},
        // The last line without its line end; a trailing partial line.
        RecordCase{kFixed, {3, 2}, "abcde\r\nfghij", {"|abcde", "|fghij"}},
        RecordCase{kFixed, {3, 2}, "abcde\r\nfghi", {"|abcde"}},
        RecordCase{kFixed, {3, 2}, "abcde\r\nfghij\r\n\x1a", {"|abcde", "|fghij"}},
        // All bytes are taken as they stand.
        RecordCase{kFixed, {3, 2}, "a\"c,e\r\n\x1a\tx \0\r\n"s, {"|a\"c,e", "|\x1a\tx \0"s}},
        // Two bytes of line end are taken whatever they are.
        RecordCase{kFixed, {2}, "ab\rcd\rxy\r\n", {"|ab", "|d\r", "|\r\n"}},
        RecordCase{kFixed, {2}, "abcdef\r\n", {"|ab", "|ef"}},
        // Nothing to read; fields of no width.
        RecordCase{kFixed, {3, 2}, "", {}}, RecordCase{kFixed, {0}, "", {}},
        RecordCase{kFixed, {0}, "\r\n\n", {"|", "|"}}));

TEST(RecordReading, AFailedReadEndsTheDataAndStaysPending) {
  testkit::ScriptedConsole console;
  Conversion conversion(console);
  auto file = AsciiFile::open("/proc/self/mem");  // reading at offset 0 fails
  ASSERT_NE(file, nullptr);
  const FieldTable table = fields_of_widths({3});
  RecordReader reader(conversion, *file, InputForm::kCommaDelimited, table);
  reader.next_char();
  reader.read_record();
  EXPECT_TRUE(reader.data_ended());
  EXPECT_TRUE(file->failed());
}

TEST(AsciiFile, DirectoriesAndMissingFilesDoNotOpen) {
  EXPECT_EQ(AsciiFile::open("."), nullptr);
  EXPECT_EQ(AsciiFile::open("no such file"), nullptr);
  EXPECT_EQ(AsciiFile::open(""), nullptr);
}

}  // namespace
}  // namespace dbconvert
