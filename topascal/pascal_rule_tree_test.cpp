/*
 * Runs whole translations of small knowledge bases and compares the statement part of the
 * generated Pascal with the exact text expected. translate_kb returns the exit code, the console
 * text and the .PAS text; lf_lines and lines_between bring the last into a form that the tables
 * can spell out. One table holds trees that translate, another holds faults that stop the run part
 * way through the output. The remaining tests cover the function name, line ends, comment texts,
 * nesting depth and the number of questions.
 */
#include "topascal/pascal_rule_tree.h"

#include <gtest/gtest.h>

#include "topascal/test_support.h"

namespace topascal {
namespace {

using test::lf_lines;
using test::lines_between;
using test::translate_kb;

// Rule-file lines after the heading for raw cases.
constexpr std::string_view kHeading = "rules\nRules\n\nDecision tree\n";

// A position-exact rule line: `text` placed at `position` (from 1), the
// line filled with blanks in front of it.
std::string at_position(int position, std::string_view text) {
  // Puts position - 1 blanks in front, so at_position(119, "257: hi") has the 2 at 119, the 5 at
  // 120 and the 7 at 121. The position must be at least 1: 0 would turn into a huge unsigned
  // count.
  return std::string(static_cast<std::size_t>(position) - 1, ' ') + std::string(text);
}

struct TreeCase {
  const char* what;
  // Either a description with a "tree" part or declarations followed by kHeading and raw rule
  // lines, for rule files whose exact positions or faults matter.
  std::string kb;
  bool include_text;
  // Compared character by character, so blanks and line breaks count.
  const char* statements;  // "BEGIN" to "END;"
};

// The root question stands at level 1 and each nested question or leaf 4 deeper, so a leaf below
// two questions has 9 blanks; "begin" and "end" stand 2 deeper than their "if". Single-branch
// nodes deepen the level too, though they write no "if". In the position 120 case the '<' is at
// 110 and the digits start at 112, so 1 to 9 fit and give 123456789.00. A number starting at 125
// keeps one character, so 75.5 becomes 7.00. Branches missing at the end of the file get an empty
// result: "r();" and "K:= ;".
const TreeCase kCases[] = {
    {"the GARDEN example",
     R"(
factor soil = clay, sand
factor rain
factor wind = calm, gusty
result advice = cactus, roses, lilies, #herbs
tree
? soil
  ? rain < 30
    cactus
    roses & lilies
  #herbs
)",
     false,
     "BEGIN\n"
     " _soil := soil; {function call}\n"
     " if _soil = soil_clay then\n"
     "   begin\n"
     "     _rain := rain; {function call}\n"
     "     if _rain < 30.00 then\n"
     "       begin\n"
     "         advice(cactus); {procedure call}\n"
     "         K:= cactus;\n"
     "       end\n"
     "     else if _rain >= 30.00 then\n"
     "       begin\n"
     "         advice(roses); {procedure call}\n"
     "         advice(lilies); {procedure call}\n"
     "         K:= roses;\n"
     "       end\n"
     "   end\n"
     " else if _soil = soil_sand then\n"
     "   begin\n"
     "     advice(herbs); {procedure call}\n"
     "     __herbs; {chain to procedure}\n"
     "   end\n"
     "END;\n"},

    {"a factor asked higher up on the path is not asked again; a sibling asks it",
     R"(
factor a = x, y
factor b = p, q
result r = one, two
tree
? a
  ? b
    ? a
      one
      two
    one
  ? b
    two
    one
)",
     false,
     "BEGIN\n"
     " _a := a; {function call}\n"
     " if _a = a_x then\n"
     "   begin\n"
     "     _b := b; {function call}\n"
     "     if _b = b_p then\n"
     "       begin\n"
     "         if _a = a_x then\n"
     "           begin\n"
     "             r(one); {procedure call}\n"
     "             K:= one;\n"
     "           end\n"
     "         else if _a = a_y then\n"
     "           begin\n"
     "             r(two); {procedure call}\n"
     "             K:= two;\n"
     "           end\n"
     "       end\n"
     "     else if _b = b_q then\n"
     "       begin\n"
     "         r(one); {procedure call}\n"
     "         K:= one;\n"
     "       end\n"
     "   end\n"
     " else if _a = a_y then\n"
     "   begin\n"
     "     _b := b; {function call}\n"
     "     if _b = b_p then\n"
     "       begin\n"
     "         r(two); {procedure call}\n"
     "         K:= two;\n"
     "       end\n"
     "     else if _b = b_q then\n"
     "       begin\n"
     "         r(one); {procedure call}\n"
     "         K:= one;\n"
     "       end\n"
     "   end\n"
     "END;\n"},

    {"single-branch nodes: no if, begin or end; the child 4 deeper; both markers",
     R"(
factor a = x, y
factor b = p, q
result r = one, two
tree
? a single
  ? b single192
    ? a single
      two & one
)",
     false,
     "BEGIN\n"
     " _a := a; {function call}\n"
     "     _b := b; {function call}\n"
     "             r(two); {procedure call}\n"
     "             r(one); {procedure call}\n"
     "             K:= two;\n"
     "END;\n"},

    {"continuations: one call per result in order, a # on a continuation does not chain",
     R"(
factor a = x, y
result r = one, #two, three
tree
? a
  one & #two & three
  #two & one
)",
     false,
     "BEGIN\n"
     " _a := a; {function call}\n"
     " if _a = a_x then\n"
     "   begin\n"
     "     r(one); {procedure call}\n"
     "     r(two); {procedure call}\n"
     "     r(three); {procedure call}\n"
     "     K:= one;\n"
     "   end\n"
     " else if _a = a_y then\n"
     "   begin\n"
     "     r(two); {procedure call}\n"
     "     r(one); {procedure call}\n"
     "     __two; {chain to procedure}\n"
     "   end\n"
     "END;\n"},

    {"numeric factors: two branches, < then >=, thresholds with two decimals",
     R"(
factor t
factor u
result r = lo, hi
tree
? t < -2.5
  ? u < 5000.00
    lo
    hi
  ? t < 1e3
    lo
    hi
)",
     false,
     "BEGIN\n"
     " _t := t; {function call}\n"
     " if _t < -2.50 then\n"
     "   begin\n"
     "     _u := u; {function call}\n"
     "     if _u < 5000.00 then\n"
     "       begin\n"
     "         r(lo); {procedure call}\n"
     "         K:= lo;\n"
     "       end\n"
     "     else if _u >= 5000.00 then\n"
     "       begin\n"
     "         r(hi); {procedure call}\n"
     "         K:= hi;\n"
     "       end\n"
     "   end\n"
     " else if _t >= -2.50 then\n"
     "   begin\n"
     "     if _t < 1000.00 then\n"
     "       begin\n"
     "         r(lo); {procedure call}\n"
     "         K:= lo;\n"
     "       end\n"
     "     else if _t >= 1000.00 then\n"
     "       begin\n"
     "         r(hi); {procedure call}\n"
     "         K:= hi;\n"
     "       end\n"
     "   end\n"
     "END;\n"},

    {"# names, a name with an inner blank, a value name of 12 characters",
     R"(
factor #soil type = ABCDEFGHIJKL, #wet one
result r = one, two
tree
? #soil type
  one
  two
)",
     false,
     "BEGIN\n"
     " _soil := soil; {function call}\n"
     " if _soil = soil_ABCDEFGHIJKL then\n"
     "   begin\n"
     "     r(one); {procedure call}\n"
     "     K:= one;\n"
     "   end\n"
     " else if _soil = soil_#wet then\n"
     "   begin\n"
     "     r(two); {procedure call}\n"
     "     K:= two;\n"
     "   end\n"
     "END;\n"},

    {"texts: memo, factor text, branch value text, result texts; no value text in a single branch",
     R"(
factor a = x, y
factor n
factor b = p, q
result r = one, #two
memo: The memo.
memo: Its second line.
text a: Factor a.
text a = y: Value y of a.
text n: Factor n.
text b: Factor b.
text b = p: Value p of b: a single branch has no branch number.
text r: The result factor.
text r = one: Result one.
text r = #two: Result two.
tree
? a
  ? n < 3
    one
    #two & one
  ? b single
    one
)",
     true,
     "BEGIN\n"
     " { The memo.\n"
     " Its second line. }\n"
     " { Factor a. }\n"
     " _a := a; {function call}\n"
     " if _a = a_x then\n"
     "   begin\n"
     "     { Factor n. }\n"
     "     _n := n; {function call}\n"
     "     if _n < 3.00 then\n"
     "       begin\n"
     "         { The result factor. }\n"
     "         { Result one. }\n"
     "         r(one); {procedure call}\n"
     "         K:= one;\n"
     "       end\n"
     "     else if _n >= 3.00 then\n"
     "       begin\n"
     "         { The result factor. }\n"
     "         { Result two. }\n"
     "         r(two); {procedure call}\n"
     "         { Result one. }\n"
     "         r(one); {procedure call}\n"
     "         __two; {chain to procedure}\n"
     "       end\n"
     "   end\n"
     " else if _a = a_y then\n"
     "   begin\n"
     "     { Value y of a. }\n"
     "     { Factor b. }\n"
     "     _b := b; {function call}\n"
     "         { The result factor. }\n"
     "         { Result one. }\n"
     "         r(one); {procedure call}\n"
     "         K:= one;\n"
     "   end\n"
     "END;\n"},

    {"threshold characters are collected up to position 120 only",
     std::string(R"(
factor t
result r = lo, hi
)") + std::string(kHeading) +
         "QUESTION: t ??\n" + at_position(110, "< 1234567890123:") + " lo\n" +
         at_position(119, "257: hi") + "\n",
     false,
     "BEGIN\n"
     " _t := t; {function call}\n"
     " if _t < 123456789.00 then\n"
     "   begin\n"
     "     r(lo); {procedure call}\n"
     "     K:= lo;\n"
     "   end\n"
     " else if _t >= 123456789.00 then\n"
     "   begin\n"
     "     r(hi); {procedure call}\n"
     "     K:= hi;\n"
     "   end\n"
     "END;\n"},

    {"a number that begins past position 120 is its first character",
     std::string(R"(
factor t
result r = lo, hi
)") + std::string(kHeading) +
         "QUESTION: t ??\n" + at_position(125, "75.5: lo") + "\nx: hi\n",
     false,
     "BEGIN\n"
     " _t := t; {function call}\n"
     " if _t < 7.00 then\n"
     "   begin\n"
     "     r(lo); {procedure call}\n"
     "     K:= lo;\n"
     "   end\n"
     " else if _t >= 7.00 then\n"
     "   begin\n"
     "     r(hi); {procedure call}\n"
     "     K:= hi;\n"
     "   end\n"
     "END;\n"},

    {"a rule file that ends early completes its branches with empty results", std::string(R"(
factor a = x, y, z
result r = one
)") + std::string(kHeading) + "QUESTION: a ??\n+--- x: one\n",
     false,
     "BEGIN\n"
     " _a := a; {function call}\n"
     " if _a = a_x then\n"
     "   begin\n"
     "     r(one); {procedure call}\n"
     "     K:= one;\n"
     "   end\n"
     " else if _a = a_y then\n"
     "   begin\n"
     "     r(); {procedure call}\n"
     "     K:= ;\n"
     "   end\n"
     " else if _a = a_z then\n"
     "   begin\n"
     "     r(); {procedure call}\n"
     "     K:= ;\n"
     "   end\n"
     "END;\n"},
};

TEST(PascalRuleTree, Cases) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto run = translate_kb(c.kb, c.include_text);
    // A stopped run ends the test here and shows the console text, which says more than a
    // comparison of half-written Pascal.
    ASSERT_EQ(run.exit_code, 0) << run.console;
    // Only the statement part is compared; the declarations in front of BEGIN play no part in
    // these cases.
    EXPECT_EQ(lines_between(lf_lines(run.pas), "BEGIN", "END;"), c.statements);
  }
}

// The name given to the translation goes unchanged into the assignment, colon and lower case
// included. The five blanks are the root's level 1 plus one step of 4.
TEST(PascalRuleTree, FunctionNameStandsAsTyped) {
  const auto run = translate_kb(R"(
factor a = x
result r = y
tree
? a
  y
)",
                                false, "c:Loan");
  EXPECT_NE(lf_lines(run.pas).find("\n     c:Loan:= y;\n"), std::string::npos) << run.pas;
}

TEST(PascalRuleTree, EveryLineEndsInCrLf) {
  const auto run = translate_kb(R"(
factor a = x, y
result r = one, two
memo: A memo.
tree
? a
  one
  two
)",
                                true);
  // On an empty text, size() - 6 below would wrap round to a huge position and substr would throw.
  ASSERT_FALSE(run.pas.empty());
  // "END;" with CR and LF makes the six characters taken from the end.
  EXPECT_EQ(run.pas.substr(run.pas.size() - 6), "END;\r\n");
  // The base has only a choice factor, whose conditions are written with "=", so the Pascal has no
  // '<' of its own. A numeric factor here would break this check, as its first branch is written
  // with "<".
  EXPECT_EQ(lf_lines(run.pas).find('<'), std::string::npos) << lf_lines(run.pas);
}

// Asking for texts where the base has none must leave no trace, not even an empty comment or line.
// The tree has a choice node, a numeric node, a single branch and a continuation, so each place
// that writes texts is passed.
TEST(PascalRuleTree, TextIncludedWithoutTextsWritesNoComments) {
  constexpr std::string_view kb = R"(
factor a = x, y
factor n
result r = one, #two
tree
? a
  ? n < 3
    one
    #two & one
  ? n single
    one
)";
  const auto with_text = translate_kb(kb, true);
  ASSERT_EQ(with_text.exit_code, 0) << with_text.console;
  // Whole files are compared, declarations included.
  EXPECT_EQ(with_text.pas, translate_kb(kb, false).pas);
}

// The text is wrapped and nothing is lost: of 130 characters, 120 stay on the first line and 10 go
// on to the next, which starts with the one blank of the root level. The opening brace is not
// counted in the 120.
TEST(PascalRuleTree, LongCommentLinesAreCutAt120Characters) {
  const std::string long_line(130, 'x');
  const auto run = translate_kb(R"(
factor a = x
result r = one
text a: )" + long_line + R"(
tree
? a
  one
)",
                                true);
  // The function call after the comment is part of the expected text, so nothing may stand between
  // the two.
  const std::string expected =
      " { " + std::string(120, 'x') + "\n " + std::string(10, 'x') + " }\n _a := a;";
  EXPECT_NE(lf_lines(run.pas).find(expected), std::string::npos) << lf_lines(run.pas);
}

// Faults met while reading the rules stop the run with the reader's
// messages; the output holds what was written up to there.
struct StopCase {
  const char* what;
  std::string kb;
  bool include_text;
  const char* console;
  // Shows how far the writer had come when the fault was met.
  const char* last_output;  // the end of the .PAS text
};

// The last output follows from the order of steps in the writer. A branch's condition is written
// before its question is opened, so an unknown factor leaves the "then" line without a "begin".
// Result texts are looked up before the call is written, so an unknown result leaves "begin" last.
// "if _t" is put out before the threshold is read, so a bad number ends the output in mid-line. In
// the last case 2.5e3 starts at position 117; only "2.5e" lies within the first 120, and that is
// no number.
const StopCase kStops[] = {
    {"an unknown factor, found in the first pass", std::string(R"(
factor a = x
result r = one
)") + std::string(kHeading) + "QUESTION: a ??\n+--- x: b ??\n     +--- any : one\n",
     false,
     "error processing factor b\n"
     "ERROR: Check .KBM and .RUL files for factor spelling.\n"
     "press any key...",
     " if _a = a_x then\n"},
    {"an unknown result, with text included: second pass",
     R"(
factor a = x, y
result r = one
tree
? a
  one
  two
)",
     true,
     "error processing value two\n"
     "ERROR: Check .KBM and .RUL files for value spelling.\n"
     "press any key...",
     "   begin\n"},
    {"a numeric test line without a number", std::string(R"(
factor t
result r = one
)") + std::string(kHeading) + "QUESTION: t ??\n+--- less: one\n+--- more: one\n",
     false,
     "ERROR: error in files - can't read a number\n"
     "press any key...",
     " if _t"},
    {"a threshold whose first 120 characters do not convert",
     std::string(R"(
factor t
result r = one
)") + std::string(kHeading) +
         "QUESTION: t ??\n" + at_position(117, "2.5e3: one") + "\n+--- more: one\n",
     false,
     "ERROR: error in files - can't read a number\n"
     "press any key...",
     " if _t"},
};

TEST(PascalRuleTree, Stops) {
  for (const auto& c : kStops) {
    SCOPED_TRACE(c.what);
    const auto run = translate_kb(c.kb, c.include_text);
    EXPECT_EQ(run.exit_code, 99);
    EXPECT_EQ(run.console, c.console);
    const std::string pas = lf_lines(run.pas);
    const std::string tail = c.last_output;
    // Without this check a text shorter than the tail would make the subtraction below wrap round.
    ASSERT_GE(pas.size(), tail.size()) << pas;
    EXPECT_EQ(pas.substr(pas.size() - tail.size()), tail) << pas;
  }
}

// The counterpart of the unknown result in kStops: result names are looked up only for their
// texts. Without texts the run succeeds and the name is written as it stands in the rule file.
TEST(PascalRuleTree, UnknownResultWithoutTextIsNotLookedUp) {
  const auto run = translate_kb(R"(
factor a = x, y
result r = one
tree
? a
  one
  two
)",
                                false);
  EXPECT_EQ(run.exit_code, 0) << run.console;
  EXPECT_NE(lf_lines(run.pas).find("     r(two); {procedure call}\n"), std::string::npos);
}

// A chain of single-branch questions `depth` deep under the root.
std::string nested_kb(int depth) {
  // Each "any" line is the single branch of the question above it and asks the next one, so the
  // file has depth + 1 questions, the root among them, and one leaf.
  std::string kb = "factor a = x\nresult r = one\n" + std::string(kHeading) + "QUESTION: a ??\n";
  for (int i = 0; i < depth; ++i) kb += "  any : a ??\n";
  kb += "  any : one\n";
  return kb;
}

// Pins the depth limit from both sides. write_node recurses once per question, so the limit is
// what bounds the stack. 999 nested questions and the root make 1000 levels, which pass; one more
// is refused with a message.
TEST(PascalRuleTree, DeepTreesStopInsteadOfExhaustingTheStack) {
  const auto deep = translate_kb(nested_kb(999), false);
  EXPECT_EQ(deep.exit_code, 0) << deep.console;
  // The 1000th question stands at 1 + 4 * 999 = 3997 blanks and its leaf 4 deeper, at 4001.
  EXPECT_NE(lf_lines(deep.pas).find("\n" + std::string(1 + 4 * 1000, ' ') + "r(one);"),
            std::string::npos);

  const auto too_deep = translate_kb(nested_kb(1000), false);
  EXPECT_EQ(too_deep.exit_code, 99);
  EXPECT_EQ(too_deep.console, "ERROR: rule tree nested too deeply\npress any key...");
}

TEST(PascalRuleTree, MoreThanAHundredQuestionsAreTranslated) {
  // The node table grows as needed; every question still gets its node.
  std::string kb =
      "factor a = x, y\nresult r = one, two\n" + std::string(kHeading) + "QUESTION: a ??\n";
  // Each turn answers x with a leaf and y with another question, so the questions nest on the y
  // side. The lines after the loop close the innermost question.
  for (int i = 0; i < 150; ++i) kb += "+--- x: one\n+--- y: a ??\n";
  kb += "+--- x: one\n+--- y: two\n";
  const auto run = translate_kb(kb, false);
  ASSERT_EQ(run.exit_code, 0) << run.console;
  const std::string pas = lf_lines(run.pas);
  std::size_t tests = 0;
  // Each test node writes its first condition once. The y branches start with "else if _a = a_y"
  // and do not match, so the matches count the nodes.
  for (std::size_t at = pas.find("if _a = a_x then"); at != std::string::npos;
       at = pas.find("if _a = a_x then", at + 1)) {
    ++tests;
  }
  // The root and the 150 questions of the loop.
  EXPECT_EQ(tests, 151u);
}

}  // namespace
}  // namespace topascal
