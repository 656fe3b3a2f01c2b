// The rules that the walk of a rule tree writes: one rule per leaf, its
// conditions the tested questions on the path, in fixed columns.
#include "toprl/production_rules.h"

#include <gtest/gtest.h>

#include "testkit/golden.h"
#include "toprl/test_support.h"

namespace toprl {
namespace {

// Code page 437 drawing of the rule files written by hand below.
#define BRANCH "\xC3\xC4\xC4\xC4 "
// These are macros because the cases join them to neighbouring literals at compile time. The mark
// is five characters wide, so a branch's text starts at position 6 of the line.
#define LAST "\xC0\xC4\xC4\xC4 "
// Text that begins with a hex digit may follow BAR as a separate literal: escapes are converted
// before adjacent literals are joined, so \xB3 cannot swallow it. Within one literal it would.
#define BAR "\xB3"

// The views and the initializer_list own nothing. They stay valid because kRuleCases has static
// storage, which also keeps the arrays behind its lists alive, and copies made by ValuesIn still
// point there. A RuleCase built as a temporary and copied out would be left with a dangling list.
struct RuleCase {
  const char* title;
  std::string_view description;                   // knowledge base K
  std::initializer_list<std::string_view> rules;  // the lines after the heading
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RuleCase. Without it a failing case is shown as a dump of the struct's bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.title;
}

// The blanks in the expected lines count. "IF     " and "AND    " take seven columns and the name
// field twelve, so a condition starts in column 20; "#HIST" loses its "#" but not its padding, and
// its condition starts in column 19. A value name is copied up to and including its first blank:
// "young" gives "IS young " with a blank at the end, "new client" gives "IS new ", and a name of
// twelve characters has no blank after it. Each rule begins with "" because write_rule puts an
// empty line before it.
const RuleCase kRuleCases[] = {
    {"ChoiceNodeGivesOneRulePerValue",
     R"(
factor AGE = young, middle, old
result ADVICE = buy, hold, sell
tree
? AGE
  buy
  hold
  sell
)",
     {"", "RULE   ADVICE1", "IF     AGE         IS young ", "THEN   ADVICE IS buy",    //
      "", "RULE   ADVICE2", "IF     AGE         IS middle ", "THEN   ADVICE IS hold",  //
      "", "RULE   ADVICE3", "IF     AGE         IS old ", "THEN   ADVICE IS sell"}},

    {"NumericNodeGivesBelowThenAtOrAbove",
     R"(
factor SIZE
result R = small, large
tree
? SIZE < 2.5
  small
  large
)",
     {"", "RULE   R1", "IF     SIZE        < 2.50", "THEN   R IS small",  //
      "", "RULE   R2", "IF     SIZE        >= 2.50", "THEN   R IS large"}},

    {"ContinuationLinesAddConclusionsInOrder",
     R"(
factor A = a1, a2
result R = x, y, z
tree
? A
  x & y & z
  y
)",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x", "AND    R IS y",
      "AND    R IS z",  //
      "", "RULE   R2", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"SingleBranchNodeGivesNoCondition",
     R"(
factor A = a1, a2
factor B = b1, b2
result R = x, y
tree
? A
  ? B single
    x & y
  y
)",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x", "AND    R IS y",  //
      "", "RULE   R2", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"QuestionOnASingleBranchTakesOverItsDepth",
     R"(
factor A = a1, a2
factor B = b1, b2
factor C = c1, c2
result R = x, y
tree
? A
  ? B single
    ? C
      x
      y
  y
)",
     {"", "RULE   R1", "IF     A           IS a1 ", "AND    C           IS c1 ",
      "THEN   R IS x",  //
      "", "RULE   R2", "IF     A           IS a1 ", "AND    C           IS c2 ",
      "THEN   R IS y",  //
      "", "RULE   R3", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"CornerMarkIsASingleBranchToo",
     R"(
factor A = a1, a2
factor B
factor C = c1, c2
result R = x, y
tree
? A
  ? B single192
    ? C single
      ? B < 10
        x
        y
  y
)",
     {"", "RULE   R1", "IF     A           IS a1 ", "AND    B           < 10.00",
      "THEN   R IS x",  //
      "", "RULE   R2", "IF     A           IS a1 ", "AND    B           >= 10.00",
      "THEN   R IS y",  //
      "", "RULE   R3", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"HashFactorNameShiftsTheConditionOneColumnLeft",
     R"(
factor #HIST = good, poor
factor #ABCDEFGHIJK
result R = x, y
tree
? #HIST
  ? #ABCDEFGHIJK < 1
    x
    y
  y
)",
     {"", "RULE   R1", "IF     HIST       IS good ", "AND    ABCDEFGHIJK< 1.00",
      "THEN   R IS x",  //
      "", "RULE   R2", "IF     HIST       IS good ", "AND    ABCDEFGHIJK>= 1.00",
      "THEN   R IS y",  //
      "", "RULE   R3", "IF     HIST       IS poor ", "THEN   R IS y"}},

    {"TwelveCharacterNameIsFollowedDirectlyByTheCondition",
     R"(
factor ABCDEFGHIJKL = a1, a2
result R = x, y
tree
? ABCDEFGHIJKLMNOP
  x
  y
)",
     {"", "RULE   R1", "IF     ABCDEFGHIJKLIS a1 ", "THEN   R IS x",  //
      "", "RULE   R2", "IF     ABCDEFGHIJKLIS a2 ", "THEN   R IS y"}},

    {"ValueNamesUpToTheirFirstBlank",
     R"(
factor A = ABCDEFGHIJKL, new client, #other
result R = x, y
tree
? A
  x
  y
  x
)",
     {"", "RULE   R1", "IF     A           IS ABCDEFGHIJKL", "THEN   R IS x",  //
      "", "RULE   R2", "IF     A           IS new ", "THEN   R IS y",          //
      "", "RULE   R3", "IF     A           IS #other ", "THEN   R IS x"}},

    {"ResultValuesLoseTheirHashAndAreCutTo12",
     R"(
factor A = a1, a2, a3, a4, a5
result R = x
tree
? A
  #herbs & #ABCDEFGHIJKLMNOP
  ABCDEFGHIJKLMNOP
  x)
  -
  (x)y
)",
     {"",
      "RULE   R1",
      "IF     A           IS a1 ",
      "THEN   R IS herbs",
      "AND    R IS ABCDEFGHIJK",
      "",
      "RULE   R2",
      "IF     A           IS a2 ",
      "THEN   R IS ABCDEFGHIJKL",
      "",
      "RULE   R3",
      "IF     A           IS a3 ",
      "THEN   R IS ",
      "",
      "RULE   R4",
      "IF     A           IS a4 ",
      "THEN   R IS ",
      "",
      "RULE   R5",
      "IF     A           IS a5 ",
      "THEN   R IS y"}},

    {"ResultFactorNameKeepsItsHash",
     R"(
factor A = a1
result #R = x
tree
? A
  x
)",
     {"", "RULE   #R1", "IF     A           IS a1 ", "THEN   #R IS x"}},

    {"SameFactorInSiblingSubtreesShowsOnlyItsOwnPath",
     R"(
factor A = a1, a2
factor B = b1, b2
factor C = c1, c2
result R = x, y
tree
? A
  ? B
    x
    ? C
      x
      y
  ? C
    ? B
      y
      x
    y
)",
     {"",
      "RULE   R1",
      "IF     A           IS a1 ",
      "AND    B           IS b1 ",
      "THEN   R IS x",
      "",
      "RULE   R2",
      "IF     A           IS a1 ",
      "AND    B           IS b2 ",
      "AND    C           IS c1 ",
      "THEN   R IS x",
      "",
      "RULE   R3",
      "IF     A           IS a1 ",
      "AND    B           IS b2 ",
      "AND    C           IS c2 ",
      "THEN   R IS y",
      "",
      "RULE   R4",
      "IF     A           IS a2 ",
      "AND    C           IS c1 ",
      "AND    B           IS b1 ",
      "THEN   R IS y",
      "",
      "RULE   R5",
      "IF     A           IS a2 ",
      "AND    C           IS c1 ",
      "AND    B           IS b2 ",
      "THEN   R IS x",
      "",
      "RULE   R6",
      "IF     A           IS a2 ",
      "AND    C           IS c2 ",
      "THEN   R IS y"}},

    {"ThresholdsWithTwoDecimals",
     R"(
factor N
result R = x, y
tree
? N < -1
  ? N < 1234.567
    ? N < +5
      ? N < 1e3
        ? N < 0.005
          x
          y
        y
      y
    y
  y
)",
     {"",
      "RULE   R1",
      "IF     N           < -1.00",
      "AND    N           < 1234.57",
      "AND    N           < 5.00",
      "AND    N           < 1000.00",
      "AND    N           < 0.01",
      "THEN   R IS x",
      "",
      "RULE   R2",
      "IF     N           < -1.00",
      "AND    N           < 1234.57",
      "AND    N           < 5.00",
      "AND    N           < 1000.00",
      "AND    N           >= 0.01",
      "THEN   R IS y",
      "",
      "RULE   R3",
      "IF     N           < -1.00",
      "AND    N           < 1234.57",
      "AND    N           < 5.00",
      "AND    N           >= 1000.00",
      "THEN   R IS y",
      "",
      "RULE   R4",
      "IF     N           < -1.00",
      "AND    N           < 1234.57",
      "AND    N           >= 5.00",
      "THEN   R IS y",
      "",
      "RULE   R5",
      "IF     N           < -1.00",
      "AND    N           >= 1234.57",
      "THEN   R IS y",
      "",
      "RULE   R6",
      "IF     N           >= -1.00",
      "THEN   R IS y"}},

    {"NumericTestWhoseFirstBranchIsAQuestion",
     R"(
factor N
factor A = a1, a2
result R = x, y
tree
? N < 50000.00
  ? A
    x
    y
  y
)",
     {"", "RULE   R1", "IF     N           < 50000.00", "AND    A           IS a1 ",
      "THEN   R IS x",  //
      "", "RULE   R2", "IF     N           < 50000.00", "AND    A           IS a2 ",
      "THEN   R IS y",  //
      "", "RULE   R3", "IF     N           >= 50000.00", "THEN   R IS y"}},

    {"RuleWithNoTestedQuestionHasNoCondition",
     R"(
factor A = a1, a2
result R = x, y
tree
? A single
  x & y
)",
     {"", "RULE   R1", "THEN   R IS x", "AND    R IS y"}},

    {"SingleBranchRootHandsItsDepthToTheNextQuestion",
     R"(
factor A = a1, a2
factor B = b1, b2
result R = x, y
tree
? A single
  ? B single
    ? A
      x
      ? B
        y
        x
)",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x",  //
      "", "RULE   R2", "IF     A           IS a2 ", "AND    B           IS b1 ",
      "THEN   R IS y",  //
      "", "RULE   R3", "IF     A           IS a2 ", "AND    B           IS b2 ", "THEN   R IS x"}},

    {"MemoIsAnOrdinaryNameWhenTheMasterFileHoldsIt",
     R"(
factor MEMO = a1, a2
result R = x, y
tree
? MEMO
  x
  y
)",
     {"", "RULE   R1", "IF     MEMO        IS a1 ", "THEN   R IS x",  //
      "", "RULE   R2", "IF     MEMO        IS a2 ", "THEN   R IS y"}},

    {"LineWithAnAmpersandWhereABranchIsExpectedIsAResult",
     "factor A = a1, a2\nresult R = x, y\nrules\nRules\n\nTree\nQUESTION: A ??\n" BRANCH
     "a1 & x\n" LAST "a2: y\n",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x",  //
      "", "RULE   R2", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"ColonsInTheLabelsAreNotRead",
     "factor A = a1, a2\nresult R = x, y\nrules\nRules\n\nTree\nQUESTION:A??\n" BRANCH
     "1:2: x:y\n" LAST "a2:: y\n",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS y",  //
      "", "RULE   R2", "IF     A           IS a2 ", "THEN   R IS y"}},

    {"RuleFileEndingEarlyFinishesTheOpenQuestionsWithEmptyResults",
     "factor A = a1, a2, a3\nfactor B = b1, b2\nresult R = x\nrules\nRules\n\nTree\nQUESTION: A "
     "??\n" BRANCH "a1: x\n" BRANCH "a2: B ??",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x",                              //
      "", "RULE   R2", "IF     A           IS a2 ", "AND    B           IS b1 ", "THEN   R IS ",  //
      "", "RULE   R3", "IF     A           IS a2 ", "AND    B           IS b2 ", "THEN   R IS ",  //
      "", "RULE   R4", "IF     A           IS a3 ", "THEN   R IS "}},

    {"LinesAfterTheRootsTreeAreNotRead",
     "factor A = a1\nresult R = x\nrules\nRules\n\nTree\nQUESTION: A ??\n" LAST
     "a1: x\nQUESTION: UNKNOWN ??\n" BAR "  & y\n",
     {"", "RULE   R1", "IF     A           IS a1 ", "THEN   R IS x"}},
};

class RuleCaseTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleCaseTest, WritesTheRules) {
  const RuleCase& c = GetParam();
  const Translated translated = translate(c.description);
  // The screen and failure texts are attached because a stopped run would otherwise show only as a
  // puzzling difference in the rules below.
  EXPECT_EQ(translated.run.code, 0) << translated.run.screen << translated.run.failure;
  std::string expected = crlf_lines({"RULES FOR K;", "", ""});
  for (std::string_view line : c.rules) expected += crlf_lines({line});
  // The output goes on with the factor listing, which these cases leave out. What remains is
  // compared in full, so a surplus rule at the end fails as well as a missing one.
  const std::string actual = rule_part(translated.prl);
  EXPECT_EQ(testkit::first_difference(expected, actual), "");
}

// The titles become test names, so they must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, RuleCaseTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.title); });

// A numeric test line whose characters from position 6 on are `middle`,
// followed by ": x"; the second branch is at or above.
testkit::KbDescription numeric_test(const std::string& middle) {
  // N is given no values, which makes it a numeric factor and sends walk_node to parse_threshold.
  testkit::KbDescription kb = testkit::parse_kb_description("factor N\nresult R = x, y\n", "K");
  // Only the first branch line is searched for a threshold, once for both branches. The 1 in ">=
  // 1" is therefore never used: with 7 on the first line, the second rule says ">= 7.00".
  kb.rule_lines = {"Rules", "", "Tree", "QUESTION: N ??", BRANCH + middle + ": x", LAST ">= 1: y"};
  return kb;
}

TEST(Threshold, FirstCharacterIsSearchedUpToPosition119) {
  // The mark fills positions 1 to 5 and the 113 fillers 6 to 118, which puts the "7" at 119, the
  // last position where a number may start.
  const Translated found = translate(numeric_test(std::string(113, '<') + "7"));
  EXPECT_EQ(found.run.code, 0) << found.run.screen;
  EXPECT_NE(found.prl.find("IF     N           < 7.00\r\n"), std::string::npos) << found.prl;

  // One more filler moves the "7" to position 120, where the search no longer looks, so the line
  // counts as having no number.
  const Translated missed = translate(numeric_test(std::string(114, '<') + "7"));
  EXPECT_EQ(missed.run.code, 99);
  // The banner before the message is cut off. If "ERROR" were absent, find would return npos and
  // substr would throw, which googletest reports as a failure of this test.
  EXPECT_EQ(missed.run.screen.substr(missed.run.screen.find("ERROR")),
            "ERROR: error in files - can't read a number\npress any key...\n");
}

TEST(Threshold, CharactersAreCollectedUpToPosition120) {
  // "1234" at positions 118 to 121: the number is 123.
  const Translated translated = translate(numeric_test(std::string(112, '<') + "1234"));
  // A number that runs past the limit is cut without a message: the "4" at position 121 is lost
  // and the run still ends with code 0.
  EXPECT_EQ(translated.run.code, 0) << translated.run.screen;
  EXPECT_NE(translated.prl.find("IF     N           < 123.00\r\n"), std::string::npos)
      << translated.prl;
}

TEST(Threshold, SignAndDecimalPoint) {
  // A decimal point before the first digit is not part of the number.
  const Translated point = translate(numeric_test("< .5"));
  // The search passes over the point and starts at the digit, so ".5" is read as 5 and not as one
  // half.
  EXPECT_NE(point.prl.find("IF     N           < 5.00\r\n"), std::string::npos) << point.prl;
  // The first sign starts the number, whatever follows it.
  const Translated sign = translate(numeric_test("< -2"));
  // The "<" and the blank before the sign are skipped, while the sign itself is kept as the start
  // of the number.
  EXPECT_NE(sign.prl.find("IF     N           < -2.00\r\n"), std::string::npos) << sign.prl;
  // The hyphen inside the label is taken as the sign, and what follows it is no number. The search
  // does not go on to the 5, so the run stops.
  const Translated hyphen = translate(numeric_test("a-b 5"));
  EXPECT_EQ(hyphen.run.code, 99);
}

// Digits followed directly by a letter make the whole text unreadable; the valid part "5000.00" is
// not used in its place.
TEST(Threshold, TextThatIsNoNumberStopsTheRunWithTheHeadingWritten) {
  const Translated translated = translate(numeric_test("< 5000.00x"));
  EXPECT_EQ(translated.run.code, 99);
  EXPECT_EQ(translated.run.screen.substr(translated.run.screen.find("ERROR")),
            "ERROR: error in files - can't read a number\npress any key...\n");
  // The threshold is read before the first branch is walked, so no rule, not even an incomplete
  // one, can be in the output yet.
  EXPECT_EQ(translated.prl, crlf_lines({"RULES FOR K;", "", ""}));
}

TEST(Threshold, NumericQuestionPastTheEndOfTheRuleFileHasNone) {
  testkit::KbDescription kb = testkit::parse_kb_description("factor N\nresult R = x\n", "K");
  // The file ends at the question, so there is no branch line to take a threshold from. A choice
  // question in the same place goes on and gives rules with empty results, because it needs
  // nothing from the line but the result.
  kb.rule_lines = {"Rules", "", "Tree", "QUESTION: N ??"};
  const Translated translated = translate(kb);
  EXPECT_EQ(translated.run.code, 99);
  EXPECT_NE(translated.run.screen.find("ERROR: error in files - can't read a number\n"),
            std::string::npos);
}

// A chain of `depth` nested questions on A, each test's first branch the
// next question and its second a result.
testkit::KbDescription nested(int depth, bool single_branch) {
  testkit::KbDescription kb =
      testkit::parse_kb_description("factor A = a1, a2\nresult R = x, y\n", "K");
  // The root line is the first of the `depth` questions, which is why the loop below starts at 1
  // and adds depth - 1 more.
  kb.rule_lines = {"Rules", "", "Tree", "QUESTION: A ??"};
  for (int i = 1; i < depth; ++i)
    kb.rule_lines.push_back(single_branch ? LAST "any : A ??" : BRANCH "a1: A ??");
  kb.rule_lines.push_back(single_branch ? LAST "any : x" : BRANCH "a1: x");
  // These second branches close the questions from the innermost out to the root. Single-branch
  // questions have no second branch, so nothing follows their one leaf.
  if (!single_branch) {
    for (int i = 0; i < depth; ++i) kb.rule_lines.push_back(LAST "a2: y");
  }
  return kb;
}

TEST(Nesting, DeepTreesKeepEveryLevel) {
  const int depth = 150;
  const Translated translated = translate(nested(depth, false));
  ASSERT_EQ(translated.run.code, 0) << translated.run.screen;
  // The first leaf lies under all 150 questions, so its rule has one IF line and 149 AND lines,
  // added in the loop below.
  std::string first_rule =
      crlf_lines({"RULES FOR K;", "", "", "", "RULE   R1", "IF     A           IS a1 "});
  for (int i = 1; i < depth; ++i) first_rule += crlf_lines({"AND    A           IS a1 "});
  first_rule += crlf_lines({"THEN   R IS x", "", "RULE   R2"});
  EXPECT_EQ(testkit::first_difference(first_rule, translated.prl.substr(0, first_rule.size())), "");
  // 150 questions give 151 leaves, and the last is the root's second branch. Its rule may show
  // only the root's condition, now with a2: the 149 deeper lines kept from earlier rules must not
  // appear, and the changed first line must be made again.
  EXPECT_NE(translated.prl.find("RULE   R151\r\nIF     A           IS a2 \r\nTHEN   R IS y\r\n"),
            std::string::npos);
  // A 152nd rule would mean that some question was walked for more branches than its factor has
  // values.
  EXPECT_EQ(translated.prl.find("RULE   R152"), std::string::npos);
}

TEST(Nesting, ThousandQuestionsOnOnePathAreTheLimit) {
  // check_depth is given the number of open questions, tested or not. A single-branch question
  // hands its own depth to the next one, so the level number stays low however long the chain is;
  // only the separate nesting count stops such a recursion.
  for (const bool single_branch : {false, true}) {
    const Translated at_limit = translate(nested(1000, single_branch));
    EXPECT_EQ(at_limit.run.code, 0) << at_limit.run.screen;
    // The 1001st question is refused when walk_node enters it, before its first branch line is
    // read.
    const Translated beyond = translate(nested(1001, single_branch));
    EXPECT_EQ(beyond.run.code, 99);
    EXPECT_EQ(beyond.run.screen.substr(beyond.run.screen.find("ERROR")),
              "ERROR: rule tree nested too deeply\npress any key...\n");
  }
}

TEST(RuleNumbers, GoOnPast32767) {
  // 255 questions on B, each with 129 results: 32895 rules.
  std::string description = "factor A = a1";
  // Only the number of values matters for the size of the tree: walk_node takes as many branches
  // as the master file gives the factor, 255 for A and 129 for B.
  for (int v = 2; v <= 255; ++v) description += ", a" + std::to_string(v);
  description += "\nfactor B = b1";
  for (int v = 2; v <= 129; ++v) description += ", b" + std::to_string(v);
  description += "\nresult R = x\n";
  testkit::KbDescription kb = testkit::parse_kb_description(description, "K");
  kb.rule_lines = {"Rules", "", "Tree", "QUESTION: A ??"};
  for (int a = 1; a <= 255; ++a) {
    // The label is a bare "a" on every line, because the value in a condition comes from the
    // master file by branch number and not from the label.
    kb.rule_lines.push_back(BRANCH "a: B ??");
    // Lines of an inner question stand five characters further right, a bar and four blanks, so
    // their own mark follows at position 6.
    for (int b = 1; b <= 129; ++b) kb.rule_lines.push_back(BAR "    " BRANCH "b: x");
  }
  const Translated translated = translate(kb);
  ASSERT_EQ(translated.run.code, 0) << translated.run.screen;
  EXPECT_NE(translated.prl.find("\r\nRULE   R32767\r\n"), std::string::npos);
  // The first 254 values of A use up 254 * 129 = 32766 rules. Rule 32767 is then a255 with b1, and
  // rule 32768, the first that a signed 16-bit number cannot hold, is a255 with b2.
  EXPECT_NE(translated.prl.find("\r\nRULE   R32768\r\n"
                                "IF     A           IS a255 \r\n"
                                "AND    B           IS b2 \r\n"),
            std::string::npos);
  EXPECT_NE(translated.prl.find("\r\nRULE   R32895\r\n"), std::string::npos);
  // A count that wrapped round at 16 bits would go on with R-32768.
  EXPECT_EQ(translated.prl.find("RULE   R-"), std::string::npos);
}

TEST(FactorLookup, MemoIsLookedUpLikeEveryOtherName) {
  // The root question is looked up after the heading is written and before any branch is read, so
  // the heading is all that the output holds.
  const Translated root =
      translate("factor A = a1\nresult R = x\nrules\nRules\n\nTree\nQUESTION: MEMO ??\n");
  EXPECT_EQ(root.run.code, 99);
  EXPECT_EQ(root.run.screen.substr(root.run.screen.find("error")),
            "error processing factor MEMO\nERROR: Check .KBM and .RUL files for factor spelling.\n"
            "press any key...\n");
  EXPECT_EQ(root.prl, crlf_lines({"RULES FOR K;", "", ""}));

  const Translated nested_memo = translate(
      "factor A = a1, a2\nresult R = x\nrules\nRules\n\nTree\n"
      "QUESTION: A ??\n" BRANCH "a1: x\n" LAST "a2: MEMO     ??\n");
  EXPECT_EQ(nested_memo.run.code, 99);
  EXPECT_NE(nested_memo.run.screen.find("error processing factor MEMO\nERROR: "),
            std::string::npos);
  // The first branch was finished before the second line was looked up, so its rule stays in the
  // file, and no part of a second rule follows.
  EXPECT_EQ(nested_memo.prl, crlf_lines({"RULES FOR K;", "", "", "", "RULE   R1",
                                         "IF     A           IS a1 ", "THEN   R IS x"}));
}

TEST(FactorLookup, UnknownFactorStopsTheRunWithTheRulesSoFar) {
  // The line with "&" belongs to the leaf above it. write_continuation_conclusions consumes it
  // before the walk turns to a2, so rule 1 is complete with both conclusions when the unknown name
  // stops the run.
  const Translated translated = translate(R"(
factor A = a1, a2
result R = x
rules
Rules

Tree
QUESTION: A ??
)" BRANCH "a1: x\n" BAR "      & x\n" LAST "a2: Colour ??\n");
  EXPECT_EQ(translated.run.code, 99);
  EXPECT_EQ(
      translated.run.screen.substr(translated.run.screen.find("error")),
      "error processing factor Colour\nERROR: Check .KBM and .RUL files for factor spelling.\n"
      "press any key...\n");
  // The whole output is compared: after the stop there is neither a second rule nor a factor
  // listing.
  EXPECT_EQ(translated.prl,
            crlf_lines({"RULES FOR K;", "", "", "", "RULE   R1", "IF     A           IS a1 ",
                        "THEN   R IS x", "AND    R IS x"}));
}

TEST(FactorLookup, LetterCaseCounts) {
  // The master file has "Age" and the tree asks "AGE". The names are compared exactly, and the
  // message repeats the spelling of the rule file, which is the one to search for.
  const Translated translated = translate("factor Age = a1\nresult R = x\ntree\n? AGE\n  x\n");
  EXPECT_EQ(translated.run.code, 99);
  EXPECT_NE(translated.run.screen.find("error processing factor AGE\n"), std::string::npos);
}

}  // namespace
}  // namespace toprl
