/*
 * Runs descriptor texts held in memory through read_descriptor and compares the outcome as one
 * string: the fields if the text is taken, the report line if it ends the run. read_fields does
 * this for the table of cases and for the tests of the field limit, with a new console and
 * Conversion at each call. The largest-record test calls read_descriptor itself, because it looks
 * at the numbers in the table. report_error, trim_blanks and next_token are then tested directly,
 * without a descriptor.
 */
#include "dbconvert/descriptor.h"

#include <gtest/gtest.h>

#include "dbconvert/test_support.h"
#include "testkit/scripted_console.h"

namespace dbconvert {
namespace {

// The field table as text, one "NAME T width decimals" per field, or the
// report line that the descriptor gave.
std::string read_fields(const std::string& text) {
  testkit::ScriptedConsole console;
  Conversion conversion(console);
  auto file = console::TextFileReader::from_memory(text, "descriptor");
  FieldTable table;
  // A run that ended leaves the report to compare; the table, which may be partly filled, is not
  // looked at.
  if (stops_with_99([&] { read_descriptor(conversion, *file, table); })) return console.output();
  // A descriptor that is taken must also be silent: stray output fails the case even when its
  // fields are right.
  EXPECT_EQ(console.output(), "");
  std::string fields;
  int widths = 0;
  for (int i = 0; i < table.field_count; ++i) {
    const FieldDefinition& f = table.fields[static_cast<std::size_t>(i)];
    if (!fields.empty()) fields += "; ";
    fields += std::string(f.name_text()) + " " + f.type + " " + std::to_string(f.width) + " " +
              std::to_string(f.decimals);
    widths += f.width;
    // name_text() finds the end of a name by its NUL, so a name that fills all 10 characters
    // depends on this byte.
    EXPECT_EQ(f.name[kNameAreaSize - 1], '\0');
  }
  // The 1 is the deletion flag: fields of width 1, 2, 3 and 4 make a record of 1 + 10 = 11 bytes.
  EXPECT_EQ(table.record_length, 1 + widths);
  return fields;
}

// A report holds the unread rest of the line directly before the message, with no blank between
// them, so the expected texts look run together.
struct DescriptorCase {
  std::string text;
  std::string expected;  // the fields, or the report line
};

// Test listings show a case by its text.
void PrintTo(const DescriptorCase& c, std::ostream* os) {
  print_case_text(c.text, os);
}

class DescriptorLines : public testing::TestWithParam<DescriptorCase> {};

TEST_P(DescriptorLines, GiveTheirFieldsOrTheirReport) {
  EXPECT_EQ(read_fields(GetParam().text), GetParam().expected) << GetParam().text;
}

// 118 + 4 = 122 characters, of which a line keeps 120: the blank and the 5 are lost, the width
// token is empty, and the report has no rest of line to show.
const std::string k120 = std::string(118, 'N') + " C 5";  // cut after "C"

// The rest of the line in a report is what next_token left. In "PRICE , N, 8, 2" the blank ends
// the name and the comma ends an empty type token, so " N, 8, 2" remains and two blanks follow the
// colon. A number is judged in two steps: 2147483648 is above kMaxTokenNumber and counts as no
// number, while 2147483647 is a number, but above 255. A name alone defines no field, yet a name
// with a type and no width is an error. The literal with byte 26 is split because a B straight
// after \x1a would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorLines,
    testing::Values(
        // Separators, case, type words.
        DescriptorCase{"PRICE N 8 2\r\n", "PRICE N 8 2"},
        DescriptorCase{"PRICE,N,8,2\r\n", "PRICE N 8 2"},
        DescriptorCase{"price,numeric,8,2\r\n", "PRICE N 8 2"},
        DescriptorCase{"PRICE;N/8-2", "PRICE N 8 2"},
        DescriptorCase{"PRICE\tN\t8\t2\r\n", "PRICE N 8 2"},
        DescriptorCase{"PRICE, N, 8, 2\r\n", "PRICE N 8 2"},
        DescriptorCase{" first_name c 12\r\n", "FIRST_NAME C 12 0"},
        DescriptorCase{"BORN date 8\r\nOK logical 1\r\n", "BORN D 8 0; OK L 1 0"},
        DescriptorCase{"A Character 5\r\nB number 6 1\r\nC Day 8\r\nD Log 1\r\n",
                       "A C 5 0; B N 6 1; C D 8 0; D L 1 0"},
        // Long names are cut; widths may have leading zeros.
        DescriptorCase{"CUSTOMERNUMBER C 8\r\n", "CUSTOMERNU C 8 0"},
        DescriptorCase{"QTY N 0007 02\r\n", "QTY N 7 2"},
        // Decimals: missing, ignored for other types, ignored tokens after.
        DescriptorCase{"AMOUNT N 8\r\n", "AMOUNT N 8 0"},
        DescriptorCase{"AMOUNT N 8,,\r\n", "AMOUNT N 8 0"},
        DescriptorCase{"FLAG L 1 5\r\n", "FLAG L 1 0"},
        DescriptorCase{"NAME C 20 what ever\r\n", "NAME C 20 0"},
        DescriptorCase{"PRICE N 8 2 X Y\r\n", "PRICE N 8 2"},
        // Lines that define no field.
        DescriptorCase{"\r\nNAME\r\n   \r\nCITY C 10\r\nZIP   \r\n", "CITY C 10 0"},
        // Line ends: CR, CR LF, LF; byte 26 ends the file.
        DescriptorCase{"A C 1\rB C 2\r\nC C 3\nD C 4", "A C 1 0; B C 2 0; C C 3 0; D C 4 0"},
        DescriptorCase{"A C 1\r\n\x1a"
                       "B C 2\r\n",
                       "A C 1 0"},
        // The limits of one byte.
        DescriptorCase{"WIDE C 255\r\nDEC N 255 255\r\n", "WIDE C 255 0; DEC N 255 255"},
        DescriptorCase{"ZERO C 0\r\n", "ZERO C 0 0"},
        // Errors of the type.
        DescriptorCase{"PRICE X 10 2\r\n", "at record 0: 10 2incorrect type in descriptor file\n"},
        DescriptorCase{"PRICE , N, 8, 2\r\n",
                       "at record 0:  N, 8, 2incorrect type in descriptor file\n"},
        DescriptorCase{"PRICE 8 2\r\n", "at record 0: 2incorrect type in descriptor file\n"},
        DescriptorCase{"A C 1\r\nPRICE _N 8\r\n",
                       "at record 0: 8incorrect type in descriptor file\n"},
        // Errors of the width.
        DescriptorCase{"CITY C\r\n", "at record 0: incorrect width value in descriptor file\n"},
        DescriptorCase{"CITY C X 2\r\n",
                       "at record 0: 2incorrect width value in descriptor file\n"},
        DescriptorCase{"CITY C 1X\r\n", "at record 0: incorrect width value in descriptor file\n"},
        DescriptorCase{"CITY C 1_ 3\r\n",
                       "at record 0: 3incorrect width value in descriptor file\n"},
        DescriptorCase{"CITY C 2147483648\r\n",
                       "at record 0: incorrect width value in descriptor file\n"},
        DescriptorCase{"CITY C 256 x\r\n",
                       "at record 0: xwidth value above 255 in descriptor file\n"},
        DescriptorCase{"CITY C 2147483647\r\n",
                       "at record 0: width value above 255 in descriptor file\n"},
        DescriptorCase{k120, "at record 0: incorrect width value in descriptor file\n"},
        // Errors of the decimal count.
        DescriptorCase{"AMOUNT N 8 X\r\n",
                       "at record 0: incorrect decimal value in descriptor file\n"},
        DescriptorCase{"AMOUNT N 8 2X more\r\n",
                       "at record 0: moreincorrect decimal value in descriptor file\n"},
        DescriptorCase{"AMOUNT N 8 256\r\n",
                       "at record 0: decimal value above 255 in descriptor file\n"},
        // Nothing defined at all.
        DescriptorCase{"", "at record 0: no field defined in descriptor file\n"},
        DescriptorCase{"\r\n\r\nNAME\r\n", "at record 0: no field defined in descriptor file\n"}));

TEST(Descriptor, HoldsUpTo128Fields) {
  std::string text;
  for (int i = 0; i < 128; ++i) text += "F" + std::to_string(i) + " C 1\r\n";
  const std::string fields = read_fields(text);
  // The two ends of the text show that the first line became the first field and the 128th line
  // the last; names up to F127 are too short to be cut.
  EXPECT_EQ(fields.substr(0, 17), "F0 C 1 0; F1 C 1 ");
  EXPECT_EQ(fields.substr(fields.size() - 10), "F127 C 1 0");
}

TEST(Descriptor, RefusesThe129thField) {
  std::string text;
  for (int i = 0; i < 128; ++i) text += "F" + std::to_string(i) + " C 1\r\n";
  // LAST would be field 129. The report shows "C 2", so the name has been taken from the line but
  // the type has not. The empty line before it does not count as a field.
  text += "\r\nLAST C 2\r\nMORE C 3\r\n";
  EXPECT_EQ(read_fields(text), "at record 0: C 2more than 128 fields in descriptor file\n");
}

TEST(Descriptor, TheLargestRecordFits) {
  std::string text;
  for (int i = 0; i < 128; ++i) text += "F" + std::to_string(i) + " C 255\n";
  testkit::ScriptedConsole console;
  Conversion conversion(console);
  auto file = console::TextFileReader::from_memory(text, "descriptor");
  FieldTable table;
  read_descriptor(conversion, *file, table);
  EXPECT_EQ(table.field_count, 128);
  // This is 32641 bytes, which fits the record image of 32768 bytes and the two bytes that the
  // dBASE header has for a record's length.
  EXPECT_EQ(table.record_length, 1 + 128 * 255);
}

TEST(Descriptor, ReportTextsAreCutAt120) {
  testkit::ScriptedConsole console;
  Conversion conversion(console);
  // A number above 32767 shows that the report does not squeeze the record number into a signed
  // 16-bit integer.
  conversion.record_number = 40000;
  EXPECT_TRUE(stops_with_99(
      [&] { report_error(conversion, std::string(130, 'a'), std::string(130, 'b')); }));
  // Each text is cut by itself, so 120 characters of both remain, not 120 in all.
  EXPECT_EQ(console.output(),
            "at record 40000: " + std::string(120, 'a') + std::string(120, 'b') + "\n");
}

struct TrimCase {
  std::string text;
  std::string expected;
};

TEST(TrimBlanks, RemovesOneLeadingBlankAndAllTrailingBlanks) {
  // Blank here means the space character alone: a tab stays at either end. Of two leading blanks
  // one is kept, so "  a  " gives " a".
  for (const TrimCase& c :
       {TrimCase{"", ""}, TrimCase{" ", ""}, TrimCase{"  a  ", " a"}, TrimCase{" a b ", "a b"},
        TrimCase{"a\t", "a\t"}, TrimCase{"\ta ", "\ta"}}) {
    EXPECT_EQ(trim_blanks(c.text), c.expected) << "[" << c.text << "]";
  }
}

// The rest is the text after the ending character, which belongs to neither the token nor the
// rest.
struct TokenCase {
  std::string text;
  std::string token;
  std::string rest;
};

TEST(NextToken, TakesTheTokenAndItsEndingCharacter) {
  for (const TokenCase& c : {
           // In the last case byte E9 is no letter to next_token, so it ends an empty token at
           // once and the t stays in the rest. Text that is empty or all blanks gives an empty
           // token and an empty rest.
           TokenCase{"PRICE N 8", "PRICE", "N 8"},
           TokenCase{"   price,n", "PRICE", "n"},
           TokenCase{",N", "", "N"},
           TokenCase{"  ,N", "", "N"},
           TokenCase{"abc", "ABC", ""},
           TokenCase{"a_1.x", "A_1", "x"},
           TokenCase{"", "", ""},
           TokenCase{"   ", "", ""},
           TokenCase{"\xe9t\xe9", "", "t\xe9"},
       }) {
    // next_token shortens the string it is given, and the cases are const, so it works on a copy.
    std::string text = c.text;
    EXPECT_EQ(next_token(text), c.token) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace dbconvert
