/*
 * Tests how a table becomes examples: the kind of each column, the names, the findings of a run
 * and the faults that stop it. Small CSV texts are read from memory, and one dBASE file from the
 * examples. Two suites run over tables of cases: Findings compares the whole list of findings, and
 * Refusals compares the fault's message with its row and column in front. many_values and
 * many_columns build the tables that go past the limits.
 */
#include "kbinduce/examples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kbinduce/test_support.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace kbinduce {
namespace {

// Has an empty field in each factor column: the empty size becomes NaN and the empty colour
// becomes code 0. Codes follow first appearance, so red is 1 and blue is 2.
TEST(Examples, NumbersMakeANumericFactorAndTextsAFactorWithValues) {
  const Examples ex = examples_from("size,colour,r\n1.5,red,a\n-2,blue,b\n,red,a\n3e1,,b\n", "r");
  ASSERT_EQ(ex.factors.size(), 2u);
  EXPECT_TRUE(ex.factors[0].numeric);
  EXPECT_EQ(ex.factors[0].numbers[0], 1.5);
  EXPECT_EQ(ex.factors[0].numbers[1], -2);
  EXPECT_TRUE(std::isnan(ex.factors[0].numbers[2]));
  EXPECT_EQ(ex.factors[0].numbers[3], 30);
  EXPECT_FALSE(ex.factors[1].numeric);
  EXPECT_EQ(ex.factors[1].values, (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(ex.factors[1].codes, (std::vector<std::uint8_t>{1, 2, 1, 0}));
  EXPECT_EQ(ex.result.values, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ex.rows, 4u);
}

// Each option goes against what the fields would give: n holds numbers only but gets values, and t
// holds the text x but stays numeric, with NaN in its place. Two factors remain because gone is
// left out.
TEST(Examples, TheOptionsDecideAColumn) {
  TableOptions options;
  options.values = {"n"};
  options.numeric = {"t"};
  options.ignore = {"gone"};
  const Examples ex = examples_from("n,t,gone,r\n1,5,x,a\n2,x,y,b\n", "r", options);
  ASSERT_EQ(ex.factors.size(), 2u);
  EXPECT_FALSE(ex.factors[0].numeric);
  EXPECT_EQ(ex.factors[0].values, (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(ex.factors[1].numeric);
  EXPECT_TRUE(std::isnan(ex.factors[1].numbers[1]));
}

// The result is never numeric, even if it holds numbers only; its values then get a letter in
// front to be names.
TEST(Examples, ANumericResultHasValues) {
  const Examples ex = examples_from("x,class\n1,0\n2,1\n", "class");
  EXPECT_EQ(ex.result.values, (std::vector<std::string>{"r0", "r1"}));
}

struct FindingCase {
  const char* name;
  std::string csv;
  std::vector<std::string> findings;  // "WHERE: KIND: detail"
};

// The lists are compared whole and in order, so a finding too many fails a case as well. Names are
// cut to 12 characters: two headers that become the same abcdefghijkl are told apart by a 2 in
// place of the last letter, which keeps the length at 12. KB clashes with the reserved kb, so case
// makes no difference. Rows count from 1 with the names' line included, which makes the second
// example row 3.
const FindingCase kFindings[] = {
    {"CutName", "abcdefghijklmnop,r\nx,a\n", {"column abcdefghijklmnop: name: named abcdefghijkl"}},
    {"NamesMadeUnique",
     "abcdefghijklm,abcdefghijkln,r\nx,y,a\n",
     {"column abcdefghijklm: name: named abcdefghijkl",
      "column abcdefghijkln: name: named abcdefghijk2"}},
    {"ValueChanged",
     "c,r\nlight blue,a\n",
     {"column c: name: value \"light blue\" named light_blue"}},
    {"ResultValueChanged",
     "c,r\nx,Iris-setosa\n",
     {"column r: name: value \"Iris-setosa\" named Iris_setosa"}},
    {"ResultValueLikeAFactor", "c,r\nx,c\n", {"column r: name: value \"c\" named c2"}},
    {"KbnameTaken", "KB,r\nx,a\n", {"column KB: name: named KB2"}},
    {"EmptyColumnLeftOut", "c,e,r\nx,,a\n", {"column e: column: every field is empty, left out"}},
    {"RowWithoutResult", "c,r\nx,a\ny,\n", {"row 3: result: no result, left out"}},
    {"ShownBytes", "c\x01x,r\n", {}},
};

class Findings : public testing::TestWithParam<FindingCase> {};

TEST_P(Findings, AreReported) {
  TableOptions options;
  options.result = "r";
  options.kbname = "kb";
  auto rows = csv_rows(memory_source(GetParam().csv));
  std::vector<Finding> findings;
  std::vector<std::string> texts;
  // A fault does not fail the test: the findings live outside the call, so those added before a
  // throw are still compared.
  try {
    read_examples(*rows, options, false, findings);
  } catch (const TableError&) {
  }
  for (const auto& f : findings) texts.push_back(f.where + ": " + f.kind + ": " + f.detail);
  EXPECT_EQ(texts, GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(Table, Findings, testing::ValuesIn(kFindings),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::string csv;
  std::string result;
  std::string message;  // with its row and column, as the program writes them
};

// Gives the first column `count` different values and lets the second go round r0, r1, r2. The
// header decides which of the two is the result: "a,r" puts the many values in a factor, "r,a" in
// the result.
std::string many_values(const char* header, int count, bool numbers) {
  std::string csv = std::string(header) + "\n";
  for (int i = 0; i < count; ++i)
    csv += (numbers ? std::to_string(i) : "v" + std::to_string(i)) + ",r" + std::to_string(i % 3) +
           "\n";
  return csv;
}

// Makes `count` factor columns besides the result r, and a single row of examples.
std::string many_columns(int count) {
  std::string header;
  std::string row;
  for (int i = 0; i < count; ++i) {
    header += "c" + std::to_string(i) + ",";
    row += "x,";
  }
  return header + "r\n" + row + "a\n";
}

// The limits are 255 values and 31 factor columns, so 256 result values and 32 columns are each
// the first number refused. The message for the result lacks the hint at --numeric, since a result
// cannot be numeric.
const RefusalCase kRefusals[] = {
    {"Empty", "", "r", "the table is empty: its first line names the columns"},
    {"HeaderOnly", "a,r\n", "r", "the table has no row of examples after its first line"},
    {"NoSuchResult", "a,b\n1,x\n", "r", "\"r\" is not a column of the table"},
    {"Duplicate", "a,b,a,r\n", "r",
     "row 1, column 3: the column name \"a\" is also the name of column 1"},
    {"TooFewFields", "a,r\n1,x\n2\n", "r", "row 3: has 1 fields, the first line names 2"},
    {"TooManyFields", "a,r\n1,x,y\n", "r", "row 2: has 3 fields, the first line names 2"},
    {"TooManyValues", many_values("a,r", 300, false), "r",
     "column 1: column a has 300 distinct values, a factor at most 255 (--numeric makes it "
     "numeric)"},
    {"TooManyResults", many_values("r,a", 256, false), "r",
     "column 1: column r has 256 distinct values, a factor at most 255"},
    {"TooManyColumns", many_columns(32), "r",
     "32 factor columns: a knowledge base has at most 31 factors besides the result (--ignore "
     "leaves columns out)"},
    {"OnlyTheResult", "r\na\n", "r", "the table has no factor column besides the result"},
};

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, SayWhy) {
  try {
    examples_from(GetParam().csv, GetParam().result);
    FAIL() << "no fault";
  } catch (const TableError& e) {
    // Puts the place in front as the program does, leaving out a row or column of 0: row 1 and
    // column 3 give "row 1, column 3: ".
    std::string where;
    if (e.row() > 0) where = "row " + std::to_string(e.row());
    if (e.column() > 0)
      where += (where.empty() ? "" : ", ") + std::string("column ") + std::to_string(e.column());
    EXPECT_EQ((where.empty() ? "" : where + ": ") + e.what(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// 1000 different numbers are far beyond 255, but the limit holds only for columns with values.
TEST(Examples, ManyNumbersMakeANumericFactor) {
  const Examples ex = examples_from(many_values("a,r", 1000, true), "r");
  ASSERT_EQ(ex.factors.size(), 1u);
  EXPECT_TRUE(ex.factors[0].numeric);
}

// The text comes last, when counting has stopped at 255 and the codes are gone, so the column can
// be neither numeric nor one with values. With --numeric the text is only a missing number and its
// row still counts: 1000 + 1 = 1001.
TEST(Examples, ATextAmongManyNumbersRefusesTheColumn) {
  const std::string csv = many_values("a,r", 1000, true) + "x,r1\n";
  EXPECT_THROW(examples_from(csv, "r"), TableError);
  TableOptions options;
  options.numeric = {"a"};
  EXPECT_EQ(examples_from(csv, "r", options).rows, 1001u);
}

TEST(Examples, ReadADbaseFileAsDbloadWroteIt) {
  auto rows = dbf_rows(testkit::source_file("examples/dbload/STOCK_COMMA.DBF"));
  // Null means that the file could not be opened; without this stop the next use of *rows would be
  // undefined.
  ASSERT_TRUE(rows);
  TableOptions options;
  options.result = "IN_STOCK";
  std::vector<Finding> findings;
  const Examples ex = read_examples(*rows, options, false, findings);
  ASSERT_EQ(ex.factors.size(), 5u);
  EXPECT_EQ(ex.factors[0].header, "PART_NO");
  // `values` holds the name made for the knowledge base, while `texts`, checked next, keeps the
  // field as the table has it, comma and spaces included.
  EXPECT_EQ(ex.factors[0].values[0], "A_1001");
  EXPECT_EQ(ex.factors[1].texts[0], "Hex bolt, M8 x 40");
  EXPECT_TRUE(ex.factors[2].numeric);
  EXPECT_EQ(ex.factors[2].numbers[0], 0.35);
  EXPECT_EQ(ex.factors[3].numbers[0], 1200);
  EXPECT_EQ(ex.result.values, (std::vector<std::string>{"T", "F"}));
}

// Reaches both places where a dBASE fault becomes a TableError. Without its last 20 bytes the file
// still opens, and the fault comes while the records are read; the other two inputs fail on
// opening, the 40 bytes because they end within the header.
TEST(Examples, ADamagedDbaseFileIsATableFault) {
  std::string bytes = testkit::read_file(testkit::source_file("examples/dbload/STOCK_COMMA.DBF"));
  const std::string cut = bytes.substr(0, bytes.size() - 20);
  auto rows = dbf_rows_from_bytes(cut);
  TableOptions options;
  options.result = "IN_STOCK";
  std::vector<Finding> findings;
  EXPECT_THROW(read_examples(*rows, options, false, findings), TableError);
  EXPECT_THROW(dbf_rows_from_bytes("\x05not a dBASE file at all, not at all"), TableError);
  EXPECT_THROW(dbf_rows_from_bytes(bytes.substr(0, 40)), TableError);
}

}  // namespace
}  // namespace kbinduce
