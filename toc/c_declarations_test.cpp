/*
 * Translates small knowledge base descriptions and compares the declarations at the top of the
 * output byte by byte. Each table case gives only the part that varies; the test puts the heading
 * and the closing separator around it, turns the line ends into CR LF and compares that with what
 * stands ahead of the main function. Two further tests look at the seams: the step from the
 * declarations into the main function, and the result factor name that the rule tree pass takes
 * over.
 */
#include "toc/c_declarations.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/golden.h"
#include "toc/test_support.h"

namespace toc {
namespace {

using test::crlf;
using test::translate_description;

// The generated file up to the main function's head.
std::string declarations_of(const std::string& output) {
  // The head is searched with its CR LF line ends, in the raw output. If it is absent, the text
  // returned instead matches no expected declarations, so the case fails.
  const std::size_t head = output.find("KB ()\r\n{\r\n");
  return head == std::string::npos ? "(no main function)" : output.substr(0, head);
}

// Starts with the empty first line and stops before the line that appears only with calls; the
// empty line that follows in both settings is added by the test.
constexpr const char* kHeading =
    "\n"
    "/*  knowledge base KB  */\n"
    "/* - - - - - - - - - - - - - - - - - - - - - - - - - - - */\n";
constexpr const char* kCallsHeading =
    "/* Variables and functions used in this knowledge base:  */\n";
constexpr const char* kClosing =
    "\n"
    "/*- - - - - - - - - - - - - - - - - - - - - - - - -*/\n"
    "\n";

// Each case: a description, whether function calls are included, and the
// declarations expected between the heading (with its empty line) and the
// closing separator.
struct DeclarationCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* description;
  bool include_calls;
  const char* factors;
};

// An empty line closes each written factor even when nothing else is left of it: without calls the
// numeric INCOME has no constants, so just its empty line stands between AGE and ADVICE. With
// calls there are two per factor, one after the constants and one after the function.
const DeclarationCase kCases[] = {
    {"ChoiceFactorAndResultWithCalls",
     "factor AGE = young, old\nresult ADVICE = buy, sell\ntree\n? AGE\n  buy\n  sell\n", true,
     "int AGE;\n"
     "#define AGE_young  1\n"
     "#define AGE_old  2\n"
     "\n"
     "int _AGE()\n"
     "{ static char *values[] = {\n"
     "  \"AGE\",\n"
     "  \"young\",\n"
     "  \"old\"};\n"
     "  return (findchar(values, 2));}\n"
     "\n"
     "int ADVICE;\n"
     "#define buy  1\n"
     "#define sell  2\n"
     "\n"
     "int _ADVICE(val)\n"
     "    int val;\n"
     "{ static char *values[] = {\n"
     "  \"ADVICE\",\n"
     "  \"buy\",\n"
     "  \"sell\"};\n"
     "  showanswer(values, val);}\n"
     "\n"},
    {"WithoutCallsOnlyConstantsAndEmptyLines",
     "factor AGE = young, old\nfactor INCOME\nresult ADVICE = buy, #NEXT\n"
     "tree\n? AGE\n  ? INCOME < 10\n    buy\n    #NEXT\n  buy\n",
     false,
     "#define AGE_young  1\n"
     "#define AGE_old  2\n"
     "\n"
     "\n"
     "#define buy  1\n"
     "#define  NEXT  2\n"
     "\n"},
    {"UnusedFactorLeftOutResultAlwaysWritten",
     "factor UNUSED = u1\nfactor AGE = young\nresult ADVICE = buy\ntree\n? AGE\n  buy\n", false,
     "#define AGE_young  1\n"
     "\n"
     "#define buy  1\n"
     "\n"},
    {"HashFactorKeepsItsHashOnlyInTheValuesTable",
     "factor #HOUSE = flat, villa\nresult R = r1\ntree\n? #HOUSE\n  r1\n  r1\n", true,
     "int HOUSE;\n"
     "#define HOUSE_flat  1\n"
     "#define HOUSE_villa  2\n"
     "\n"
     "int _HOUSE()\n"
     "{ static char *values[] = {\n"
     "  \"#HOUSE\",\n"
     "  \"flat\",\n"
     "  \"villa\"};\n"
     "  return (findchar(values, 2));}\n"
     "\n"
     "int R;\n"
     "#define r1  1\n"
     "\n"
     "int _R(val)\n"
     "    int val;\n"
     "{ static char *values[] = {\n"
     "  \"R\",\n"
     "  \"r1\"};\n"
     "  showanswer(values, val);}\n"
     "\n"},
    {"FindnumDeclaredOnceAfterTheFirstNumericFactor",
     "factor N1\nfactor N2\nresult R = r1\ntree\n? N1 < 1\n  ? N2 < 2\n    r1\n    r1\n  r1\n",
     true,
     "float N1;\n"
     "extern float findnum();\n"
     "\n"
     "float _N1()\n"
     "{\n"
     "  return (findnum(\"N1\"));}\n"
     "\n"
     "float N2;\n"
     "\n"
     "float _N2()\n"
     "{\n"
     "  return (findnum(\"N2\"));}\n"
     "\n"
     "int R;\n"
     "#define r1  1\n"
     "\n"
     "int _R(val)\n"
     "    int val;\n"
     "{ static char *values[] = {\n"
     "  \"R\",\n"
     "  \"r1\"};\n"
     "  showanswer(values, val);}\n"
     "\n"},
    {"ChainedResultDeclaresItsRoutine",
     "factor A = a1\nresult R = r1, r2, #NEXT\ntree\n? A\n  #NEXT\n", true,
     "int A;\n"
     "#define A_a1  1\n"
     "\n"
     "int _A()\n"
     "{ static char *values[] = {\n"
     "  \"A\",\n"
     "  \"a1\"};\n"
     "  return (findchar(values, 1));}\n"
     "\n"
     "int R;\n"
     "#define r1  1\n"
     "#define r2  2\n"
     "int _NEXT();\n"
     "#define  NEXT  3\n"
     "\n"
     "int _R(val)\n"
     "    int val;\n"
     "{ static char *values[] = {\n"
     "  \"R\",\n"
     "  \"r1\",\n"
     "  \"r2\",\n"
     "  \"#NEXT\"};\n"
     "  showanswer(values, val);}\n"
     "\n"},
    {"NumbersOfTwoDigits",
     "factor A = v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12\nresult R = r1\n"
     "tree\n? A single\n  r1\n",
     false,
     "#define A_v1  1\n#define A_v2  2\n#define A_v3  3\n#define A_v4  4\n#define A_v5  5\n"
     "#define A_v6  6\n#define A_v7  7\n#define A_v8  8\n#define A_v9  9\n#define A_v10  10\n"
     "#define A_v11  11\n#define A_v12  12\n"
     "\n"
     "#define r1  1\n"
     "\n"},
    {"FactorAskedOnlyInASingleBranchNodeIsUsed",
     "factor A = a1\nfactor B = b1\nresult R = r1\ntree\n? A single\n  ? B single\n    r1\n", false,
     "#define A_a1  1\n"
     "\n"
     "#define B_b1  1\n"
     "\n"
     "#define r1  1\n"
     "\n"},
};

// Test listings show a case by its name.
void PrintTo(const DeclarationCase& c, std::ostream* os) {
  *os << c.name;
}

class DeclarationTest : public testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationTest, WritesTheDeclarations) {
  const DeclarationCase& c = GetParam();
  const test::Outcome outcome = translate_description(c.description, false, c.include_calls);
  // A failed translation stops here, with its console text as the message, before an incomplete
  // output is compared.
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  // Put together in the order write_declarations writes: heading, the calls line if wanted, one
  // empty line, the factors, the separator.
  const std::string expected = crlf(std::string(kHeading) + (c.include_calls ? kCallsHeading : "") +
                                    "\n" + c.factors + kClosing);
  EXPECT_EQ(testkit::first_difference(expected, declarations_of(outcome.output)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclarationTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Declarations, MainHeadFollowsTheClosingSeparator) {
  const test::Outcome outcome = translate_description(
      "factor AGE = young, old\nresult ADVICE = buy, sell\ntree\n? AGE\n  buy\n  sell\n", false,
      false);
  // The text spans the end of the separator, its empty line, the head and the first line of the
  // body. Calls are off, so no assignment comes between the brace and the first test.
  EXPECT_NE(outcome.output.find("-*/\r\n\r\nKB ()\r\n{\r\n if (AGE == AGE_young)"),
            std::string::npos)
      << outcome.output;
}

TEST(Declarations, ResultFactorNameKeepsItsHashForTheTextLookups) {
  // The result factor #R has a text; it is found under "#R" in the second
  // pass, and the result calls use R.
  const test::Outcome outcome = translate_description(
      "factor A = a1\nresult #R = r1\ntext #R: Text of R.\ntree\n? A\n  r1\n", true, true);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  // Five blanks: the root indent of 1 plus the nesting step of 4. The text is found under the name
  // with its '#', while the call is written without it.
  EXPECT_NE(outcome.output.find("     /* Text of R. */\r\n     _R(r1);\r\n"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("int _R(val)\r\n"), std::string::npos);
  // The values table takes the entry name as it stands, apart from trailing blanks.
  EXPECT_NE(outcome.output.find("  \"#R\",\r\n"), std::string::npos);
}

}  // namespace
}  // namespace toc
