/*
 * Runs the reader over tables held in memory. One set of cases compares all rows read with those
 * expected, another expects a TableError and compares its row, column and text, and a last test
 * reads a field of exactly the permitted length.
 */
#include "kbinduce/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kbinduce {
namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
  const char* name;
  std::string text;
  Rows rows;
};

// In EndOfFileMark the literal is split after \x1A because a hex escape takes every hex digit that
// follows, and c is one.
const ReadCase kReads[] = {
    {"EmptyFile", "", {}},
    {"OneField", "a", {{"a"}}},
    {"LineEnds", "a,b\r\nc,d\re,f\ng,h", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
    {"BlanksAroundDropped", " a , b\t", {{"a", "b"}}},
    {"EmptyFields", ",,", {{"", "", ""}}},
    {"EmptyLineIsOneEmptyField", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
    {"QuotedComma", "\"a,b\",c", {{"a,b", "c"}}},
    {"QuotedQuote", "\"say \"\"hi\"\"\",x", {{"say \"hi\"", "x"}}},
    {"QuotedBlanksKept", "\" a \",b", {{" a ", "b"}}},
    {"BlanksBeforeQuote", "  \"a\"  ,b", {{"a", "b"}}},
    {"QuoteInsideUnquoted", "a\"b,c", {{"a\"b", "c"}}},
    {"EndOfFileMark",
     "a,b\n\x1A"
     "c,d\n",
     {{"a", "b"}}},
    {"TabInField", "a\tb,c", {{"a\tb", "c"}}},
    {"HighBytes", "\xE9t\xE9,\xC3\xA9", {{"\xE9t\xE9", "\xC3\xA9"}}},
};

class Reads : public testing::TestWithParam<ReadCase> {};

TEST_P(Reads, TheRowsAsWritten) {
  // Kept in a variable because the reader holds only a reference to it.
  auto source = memory_source(GetParam().text);
  CsvReader reader(*source);
  Rows rows;
  std::vector<std::string> fields;
  while (reader.next_row(fields)) rows.push_back(fields);
  EXPECT_EQ(rows, GetParam().rows);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Reads, testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

struct FaultCase {
  const char* name;
  std::string text;
  std::size_t row;
  std::size_t column;
  std::string message;
};

// The messages are spelled out, so a change of wording fails here. NulByte gives its length, 3,
// because a string built from the bare literal would stop at the zero byte. RowTooLong has 4096
// commas, which separate 4097 empty fields: one more than a row may hold.
const FaultCase kFaults[] = {
    {"QuoteLeftOpen", "a,b\nc,\"d\n", 2, 2, "a quote is left open at the end of the line"},
    {"QuoteLeftOpenAtEnd", "\"a", 1, 1, "a quote is left open at the end of the line"},
    {"TextAfterQuote", "\"a\"b,c", 1, 1, "text after the closing quote of a field"},
    {"ControlByte", "a,b\nc,d\x01", 2, 2, "the byte \\x01 is not text"},
    {"NulByte", std::string("a,\0", 3), 1, 2, "the byte \\x00 is not text"},
    {"FieldTooLong", "a," + std::string(1025, 'x'), 1, 2, "a field holds at most 1024 bytes"},
    {"RowTooLong", std::string(4096, ','), 1, 4097, "a row holds at most 4096 fields"},
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, NameTheirRowAndColumn) {
  auto source = memory_source(GetParam().text);
  CsvReader reader(*source);
  std::vector<std::string> fields;
  try {
    while (reader.next_row(fields)) {
    }
    // Reached only when the whole table was read without a TableError.
    FAIL() << "no fault";
  } catch (const TableError& e) {
    EXPECT_EQ(e.row(), GetParam().row);
    EXPECT_EQ(e.column(), GetParam().column);
    EXPECT_EQ(e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Faults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The upper bound from the accepted side: 1024 bytes pass, while FieldTooLong above fails with
// 1025.
TEST(CsvReader, AFieldOfTheLongestLengthReads) {
  auto source = memory_source(std::string(1024, 'x') + "\n");
  CsvReader reader(*source);
  std::vector<std::string> fields;
  // ASSERT rather than EXPECT, since fields[0] must not be touched when no row came.
  ASSERT_TRUE(reader.next_row(fields));
  EXPECT_EQ(fields[0].size(), 1024u);
}

}  // namespace
}  // namespace kbinduce
