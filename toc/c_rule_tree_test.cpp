/*
 * Checks the main function's body that the rule tree writer produces, by translating whole
 * knowledge bases and looking at the output after the function's head. Two tables carry most of
 * the checks: one compares full bodies byte by byte, the other compares console text and exit code
 * for input that may stop the translation. Single tests build their input by hand for long comment
 * lines and for trees nested hundreds of levels deep. The expected indents follow one scheme: the
 * root stands at 1, each nesting level adds 4, and braces stand 2 in from their test.
 */
#include "toc/c_rule_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/golden.h"
#include "toc/test_support.h"

namespace toc {
namespace {

using test::crlf;
using test::translate_description;
using test::translate_kb;

// The generated file from the main function's head on.
std::string body_of(const std::string& output) {
  const std::string_view head = "KB ()\r\n{\r\n";
  // What is returned starts right behind the brace's line end, so positions in it count from the
  // body's first character.
  const std::size_t at = output.find(head);
  return at == std::string::npos ? "(no main function)" : output.substr(at + head.size());
}

// The nesting in numbers: the root test has indent 1, its braces 1 + 2 = 3 and the lines inside
// them 1 + 4 = 5. The call of _AGE precedes the test because this is the first question about AGE
// on the path.
TEST(RuleTree, TheTwoBranchExampleToTheByte) {
  const test::Outcome outcome = translate_description(
      "factor AGE = young, old\nresult ADVICE = buy, sell\ntree\n? AGE\n  buy\n  sell\n", false,
      true);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  const std::string expected = crlf(
      " AGE =  _AGE();\n"
      " if (AGE == AGE_young)\n"
      "   {\n"
      "     _ADVICE(buy);\n"
      "     return(buy);\n"
      "   }\n"
      " else if (AGE == AGE_old)\n"
      "   {\n"
      "     _ADVICE(sell);\n"
      "     return(sell);\n"
      "   }\n"
      "}\n");
  EXPECT_EQ(testkit::first_difference(expected, body_of(outcome.output)), "");
}

// Each case: a description, the options, and the body expected after the
// main function's "{" ("\n" for CR LF).
struct BodyCase {
  const char* name;
  const char* description;
  bool include_text;
  // Governs just the assignments in the body, such as A =  _A();. The result calls, such as
  // _R(r1);, are written either way.
  bool include_calls;
  const char* body;
};

// What the less plain cases rest on: the set of factors still to ask is copied for each node, so a
// factor asked above is not asked again below, yet one first met in two sibling branches is asked
// in both. In r2 & r1 each result gets its call, but the return names the first, r2. The text of R
// itself comes once, ahead of the first result. Where the rule file ends after the first of A's
// three branches, the other two are still written, with empty names in call and return.
const BodyCase kBodyCases[] = {
    {"FactorAskedAgainBelowItselfIsNotAskedTwice",
     "factor A = a1, a2\nfactor B = b1, b2\nresult R = r1, r2\n"
     "text A: Text of A.\n"
     "tree\n? A\n  ? B\n    ? A\n      r1\n      r2\n    r2\n  r1\n",
     true, true,
     " /* Text of A. */\n"
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     B =  _B();\n"
     "     if (B == B_b1)\n"
     "       {\n"
     "         if (A == A_a1)\n"
     "           {\n"
     "             _R(r1);\n"
     "             return(r1);\n"
     "           }\n"
     "         else if (A == A_a2)\n"
     "           {\n"
     "             _R(r2);\n"
     "             return(r2);\n"
     "           }\n"
     "       }\n"
     "     else if (B == B_b2)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R(r1);\n"
     "     return(r1);\n"
     "   }\n"
     "}\n"},
    {"FactorFirstAskedInTwoSiblingBranchesIsAskedInBoth",
     "factor A = a1, a2\nfactor B = b1, b2\nresult R = r1, r2\n"
     "text B: Text of B.\n"
     "tree\n? A\n  ? B\n    r1\n    r2\n  ? B\n    r2\n    r1\n",
     true, true,
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     /* Text of B. */\n"
     "     B =  _B();\n"
     "     if (B == B_b1)\n"
     "       {\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "     else if (B == B_b2)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     /* Text of B. */\n"
     "     B =  _B();\n"
     "     if (B == B_b1)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "     else if (B == B_b2)\n"
     "       {\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "   }\n"
     "}\n"},
    {"WithoutCallsNoAssignmentsButTheSameTests",
     "factor A = a1, a2\nfactor N\nresult R = r1, r2\ntree\n? A\n  ? N < 10\n    r1\n    r2\n  "
     "r2\n",
     true, false,
     " if (A == A_a1)\n"
     "   {\n"
     "     if (N < 10.00)\n"
     "       {\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "     else if (N >= 10.00)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R(r2);\n"
     "     return(r2);\n"
     "   }\n"
     "}\n"},
    {"WithoutTextNoCommentsAtAll",
     "factor A = a1, a2\nresult R = r1, r2\nmemo: The memo.\ntext A: Text of A.\n"
     "text A = a1: Text of a1.\ntext R: Text of R.\ntext R = r1: Text of r1.\n"
     "tree\n? A\n  r1\n  r2\n",
     false, true,
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     _R(r1);\n"
     "     return(r1);\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R(r2);\n"
     "     return(r2);\n"
     "   }\n"
     "}\n"},
    {"TextsOfMemoFactorValueAndResultInTheirPlaces",
     "factor A = a1, a2\nfactor B = b1, b2\nresult R = r1, r2\nmemo: The memo.\nmemo: Second "
     "line.\n"
     "text A: Text of A.\ntext A = a1: Text of a1.\ntext A = a2: Text of a2.\ntext B: Text of B.\n"
     "text R: Text of R.\ntext R = r1: Text of r1.\ntext R = r2: Text of r2.\n"
     "tree\n? A\n  ? B\n    r1\n    r2 & r1\n  r2\n",
     true, true,
     " /* The memo.\n"
     " Second line. */\n"
     " /* Text of A. */\n"
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     /* Text of a1. */\n"
     "     /* Text of B. */\n"
     "     B =  _B();\n"
     "     if (B == B_b1)\n"
     "       {\n"
     "         /* Text of R. */\n"
     "         /* Text of r1. */\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "     else if (B == B_b2)\n"
     "       {\n"
     "         /* Text of R. */\n"
     "         /* Text of r2. */\n"
     "         _R(r2);\n"
     "         /* Text of r1. */\n"
     "         _R(r1);\n"
     "         return(r2);\n"
     "       }\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     /* Text of a2. */\n"
     "     /* Text of R. */\n"
     "     /* Text of r2. */\n"
     "     _R(r2);\n"
     "     return(r2);\n"
     "   }\n"
     "}\n"},
    {"HashFactorsAndChainedResults",
     "factor #A = a1, a2\nresult #R = r1, #NEXT\ntext #R = #NEXT: Go on.\n"
     "tree\n? #A\n  #NEXT\n  r1 & #NEXT\n",
     true, true,
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     /* Go on. */\n"
     "     _R(NEXT);\n"
     "     return(_NEXT());\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R(r1);\n"
     "     /* Go on. */\n"
     "     _R(NEXT);\n"
     "     return(r1);\n"
     "   }\n"
     "}\n"},
    {"NumericTestsAlwaysTwoBranchesLessThanFirst",
     "factor N\nfactor M\nresult R = r1, r2, r3\n"
     "tree\n? N < 0.5\n  ? M < -3\n    r1\n    r2\n  r3\n",
     false, true,
     " N =  _N();\n"
     " if (N < 0.50)\n"
     "   {\n"
     "     M =  _M();\n"
     "     if (M < -3.00)\n"
     "       {\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "     else if (M >= -3.00)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "   }\n"
     " else if (N >= 0.50)\n"
     "   {\n"
     "     _R(r3);\n"
     "     return(r3);\n"
     "   }\n"
     "}\n"},
    {"TwoContinuationLinesThreeCallsReturnTheFirst",
     "factor A = a1, a2\nresult R = r1, r2, r3\ntree\n? A\n  r3 & r1 & r2\n  r1\n", false, true,
     " A =  _A();\n"
     " if (A == A_a1)\n"
     "   {\n"
     "     _R(r3);\n"
     "     _R(r1);\n"
     "     _R(r2);\n"
     "     return(r3);\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R(r1);\n"
     "     return(r1);\n"
     "   }\n"
     "}\n"},
    {"SingleBranchQuestionSitsFourDeeperWithoutBraces",
     "factor A = a1, a2\nfactor B = b1, b2\nresult R = r1, r2\ntext B: Text of B.\n"
     "text A = a1: Text of a1.\n"
     "tree\n? A single\n  ? B\n    r1\n    r2\n",
     true, true,
     " A =  _A();\n"
     "     /* Text of B. */\n"
     "     B =  _B();\n"
     "     if (B == B_b1)\n"
     "       {\n"
     "         _R(r1);\n"
     "         return(r1);\n"
     "       }\n"
     "     else if (B == B_b2)\n"
     "       {\n"
     "         _R(r2);\n"
     "         return(r2);\n"
     "       }\n"
     "}\n"},
    {"SingleBranchResultWritesNoValueText",
     "factor A = a1, a2\nresult R = r1, r2\ntext A = a1: Text of a1.\ntext R = r2: Text of r2.\n"
     "tree\n? A single192\n  r2 & r1\n",
     true, true,
     " A =  _A();\n"
     "     /* Text of r2. */\n"
     "     _R(r2);\n"
     "     _R(r1);\n"
     "     return(r2);\n"
     "}\n"},
    {"ThresholdDirectlyBeforeTheColon",
     "factor INCOME\nresult R = r1, r2\n"
     "rules\nheading\n\nheading\nQUESTION: INCOME ??\n\xC3\xC4\xC4\xC4 < 5000.00: r1\n"
     "\xC0\xC4\xC4\xC4 >= 5000.00: r2\n",
     false, false,
     " if (INCOME < 5000.00)\n"
     "   {\n"
     "     _R(r1);\n"
     "     return(r1);\n"
     "   }\n"
     " else if (INCOME >= 5000.00)\n"
     "   {\n"
     "     _R(r2);\n"
     "     return(r2);\n"
     "   }\n"
     "}\n"},
    {"RuleFileEndingEarlyCompletesTheBranchesEmpty",
     "factor A = a1, a2, a3\nresult R = r1\n"
     "rules\nheading\n\nheading\nQUESTION: A ??\n\xC3\xC4\xC4\xC4 a1: r1\n",
     false, false,
     " if (A == A_a1)\n"
     "   {\n"
     "     _R(r1);\n"
     "     return(r1);\n"
     "   }\n"
     " else if (A == A_a2)\n"
     "   {\n"
     "     _R();\n"
     "     return();\n"
     "   }\n"
     " else if (A == A_a3)\n"
     "   {\n"
     "     _R();\n"
     "     return();\n"
     "   }\n"
     "}\n"},
};

// Test listings show a case by its name.
void PrintTo(const BodyCase& c, std::ostream* os) {
  *os << c.name;
}

class BodyTest : public testing::TestWithParam<BodyCase> {};

TEST_P(BodyTest, WritesTheBody) {
  const BodyCase& c = GetParam();
  const test::Outcome outcome =
      translate_description(c.description, c.include_text, c.include_calls);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  EXPECT_EQ(testkit::first_difference(crlf(c.body), body_of(outcome.output)), "");
}

// Names each test after its case, so a case name has to be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BodyTest, testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuleTree, CommentLinesAreCutAtOneHundredFifty) {
  const std::string exact(150, 'x');
  const std::string longer = std::string(150, 'y') + "z";
  testkit::KbDescription kb = testkit::parse_kb_description(
      "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  r2\n", "KB");
  // The keys 0, 0 stand for factor A and the text of the factor itself, written at the question.
  // Calls are off, so the test line follows the comment directly.
  kb.texts.push_back({0, 0, exact + "\r"});
  // Key 1 is the number of value a1, so this text lands in the first branch, at indent 5. It has
  // 151 characters, one above the limit.
  kb.texts.push_back({0, 1, longer + "\r"});
  const test::Outcome outcome = translate_kb(kb, true, false);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  const std::string body = body_of(outcome.output);
  EXPECT_NE(body.find(" /* " + exact + " */\r\n if (A"), std::string::npos) << body;
  // The cut falls after the 150th y; the z moves to a line of its own with the same indent and
  // takes the end of the comment with it.
  EXPECT_NE(body.find("     /* " + std::string(150, 'y') + "\r\n     z */\r\n     _R(r1);"),
            std::string::npos)
      << body;
}

// A knowledge base with factor A (a1, a2) and result R (r1, r2) whose rule
// file is the heading, the root question on A and then `lines`. The lines
// carry no drawing, so that the tree may nest deeper than a drawn line of
// 200 characters could show.
testkit::KbDescription deep_kb(const std::vector<std::string>& lines) {
  // The name KB matters: body_of searches for the head of a function with that name.
  testkit::KbDescription kb =
      testkit::parse_kb_description("factor A = a1, a2\nresult R = r1, r2\n", "KB");
  // The rule lines are given here as they stand. The root question is the fourth line, behind the
  // heading that write_rule_tree reads past.
  kb.rule_lines = {"heading", "", "heading", "QUESTION: A ??"};
  kb.rule_lines.insert(kb.rule_lines.end(), lines.begin(), lines.end());
  return kb;
}

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  // Goes on one character after each hit, so overlapping hits count too: aa occurs twice in aaa.
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The root question and 399 more on the same factor make 400 nested tests. Each question sits in
// the first branch of the one before it.
TEST(RuleTree, ATreeFarBeyondAHundredQuestions) {
  // 400 tests nested in their first branches.
  std::vector<std::string> lines(399, "     a1: A ??");
  // The innermost first branch, the single place where r2 is the result.
  lines.push_back("     a1: r2");
  // The second branches, one for each of the 400 tests; they are read from the innermost outwards,
  // as the recursion returns.
  lines.insert(lines.end(), 400, "     a2: r1");
  const test::Outcome outcome = translate_kb(deep_kb(lines), false, true);
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  const std::string body = body_of(outcome.output);
  EXPECT_EQ(count_of(body, "if (A == A_a1)\r\n"), 400u);
  EXPECT_EQ(count_of(body, "else if (A == A_a2)\r\n"), 400u);
  EXPECT_EQ(count_of(body, "return(r2);"), 1u);
  EXPECT_EQ(count_of(body, "return(r1);"), 400u);
  // Position 1 is right behind the one blank of the root margin. Together with the count of 1
  // below, this shows that none of the 399 lower questions about A asks again.
  EXPECT_EQ(body.find("A =  _A();"), 1u);
  EXPECT_EQ(count_of(body, "A =  _A();"), 1u);
  // The innermost test is 399 levels below the root, so its margin is 1 + 4 * 399 = 1597 blanks.
  EXPECT_NE(body.find("\r\n" + std::string(1 + 4 * 399, ' ') + "if (A == A_a1)\r\n"),
            std::string::npos);
}

TEST(RuleTree, NestingOfAThousandLevelsIsTheLimit) {
  // The blank before the colon marks a single-branch line, so each level takes one line and no
  // second branch. With the root question, 999 such lines make a depth of 1000.
  std::vector<std::string> lines(999, "     any : A ??");
  lines.push_back("     any : r1");
  const test::Outcome fits = translate_kb(deep_kb(lines), false, true);
  EXPECT_EQ(fits.exit_code, 0) << fits.console;
  // The result stands one step further in than the last question: that one has indent 1 + 4 * 999,
  // its result 1 + 4 * 1000 = 4001.
  EXPECT_NE(fits.output.find(std::string(1 + 4 * 1000, ' ') + "return(r1);"), std::string::npos);

  // One more question makes the depth 1001, which check_depth refuses.
  lines.insert(lines.begin(), "     any : A ??");
  const test::Outcome deeper = translate_kb(deep_kb(lines), false, true);
  EXPECT_EQ(deeper.exit_code, 99);
  EXPECT_EQ(deeper.console, "ERROR: rule tree nested too deeply\npress any key...");
}

// A threshold's test line with " :" is a single-branch line: no threshold
// is read.
constexpr const char* kThresholdBlankBeforeColon =
    "factor N\nresult R = r1, r2\nrules\nh\n\nh\nQUESTION: N ??\n\xC3\xC4\xC4\xC4 < 5000.00 : r1\n"
    "\xC0\xC4\xC4\xC4 >= 5000.00: r2\n";

// Each case: a description and what the translation leaves on the console.
struct FaultCase {
  const char* name;
  const char* description;
  bool include_text;
  // Empty for a translation that has to succeed; the test derives the expected exit code from it.
  const char* console;
};

// A misspelt factor stops the translation even without texts. A misspelt result value is noticed
// only when texts are looked up: r3 stops it with text and passes through without, and no_data
// passes even with text. A numeric test whose line has no number to read stops it too, unless a
// blank before the colon makes the node a single-branch one, for which no threshold is read.
const FaultCase kFaultCases[] = {
    {"MisspeltFactor",
     "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  ? Aa\n    r1\n    r2\n  r1\n", false,
     "error processing factor Aa\nERROR: Check .KBM and .RUL files for factor spelling.\n"
     "press any key..."},
    {"MisspeltResultValueWithText", "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  r3\n",
     true,
     "error processing value r3\nERROR: Check .KBM and .RUL files for value spelling.\n"
     "press any key..."},
    {"MisspeltResultValueWithoutText",
     "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  r3\n", false, ""},
    {"NoDataIsNoMisspelling", "factor A = a1, a2\nresult R = r1, r2\ntree\n? A\n  r1\n  no_data\n",
     true, ""},
    {"ThresholdWithABlankBeforeTheColon", kThresholdBlankBeforeColon, false, ""},
    {"ThresholdMissing",
     "factor N\nresult R = ra, rb\nrules\nh\n\nh\nQUESTION: N ??\n\xC3\xC4\xC4\xC4 below: ra\n"
     "\xC0\xC4\xC4\xC4 above: rb\n",
     false, "ERROR: error in files - can't read a number\npress any key..."},
};

// Test listings show a case by its name.
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, StopsOrGoesOn) {
  const FaultCase& c = GetParam();
  const test::Outcome outcome = translate_description(c.description, c.include_text, true);
  EXPECT_EQ(outcome.console, c.console);
  // No case needs an exit code of its own: 99 goes with a message, 0 with an empty console.
  EXPECT_EQ(outcome.exit_code, std::string(c.console).empty() ? 0 : 99);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RuleTree, ThresholdBlankBeforeColonIsASingleBranchNode) {
  const test::Outcome outcome = translate_description(kThresholdBlankBeforeColon, false, true);
  // The root node N has one branch here, so its result stands at indent 5 without a test or
  // braces. The node ends there, and the second rule line, with r2, leaves nothing in the output.
  EXPECT_EQ(testkit::first_difference(crlf(" N =  _N();\n     _R(r1);\n     return(r1);\n}\n"),
                                      body_of(outcome.output)),
            "");
}

}  // namespace
}  // namespace toc
