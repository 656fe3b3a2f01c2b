/*
 * Checks the heading, the CONST block and the VAR block by translating small knowledge bases in
 * full and cutting out the part in question. The declarations depend on the node table that the
 * first pass fills, so whole translations are run and the two writers are not called alone. A
 * table holds complete expected blocks, blank lines included. The separate tests cover names that
 * the description text cannot easily express, the result factor's name in the statement part, and
 * a base name with a directory.
 */
#include "topascal/pascal_declarations.h"

#include <gtest/gtest.h>

#include "topascal/test_support.h"

namespace topascal {
namespace {

using test::lf_lines;
using test::lines_between;
using test::translate_kb;

// The generated file up to the line before "BEGIN".
std::string declarations_of(std::string_view description) {
  // Texts are left out, and the base name is the default K that the expected headings show.
  const auto run = translate_kb(description, false);
  EXPECT_EQ(run.exit_code, 0) << run.console;
  const std::string text = lf_lines(run.pas);
  // Should BEGIN be missing, find gives npos and the whole file is returned, so the comparison
  // fails and shows it.
  return text.substr(0, text.find("BEGIN\n"));
}

struct DeclarationCase {
  const char* what;
  const char* kb;
  const char* declarations;
};

// Blocks follow the order of the master file, not that of the rules: in the second case c is asked
// first, yet a_x and _a come first. Only asked factors appear, but the result factor's values are
// all numbered, so "two" and "three" stand there though no rule reaches them. With no result
// values and only a numeric factor, the CONST block is empty and its two blank lines meet.
// ABCDEFGHIJKL fills all 12 characters of a name and has no trailing blank to trim.
const DeclarationCase kCases[] = {
    {"the GARDEN example: an unasked factor has nothing, results have no prefix",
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
     "FUNCTION K:integer;\n"
     "\n"
     "CONST    { values for factors and results }\n"
     "\n"
     "  soil_clay = 1;\n"
     "  soil_sand = 2;\n"
     "  cactus = 1;\n"
     "  roses = 2;\n"
     "  lilies = 3;\n"
     "  herbs = 4;\n"
     "\n"
     "VAR    { local variables for function return values }\n"
     "\n"
     "  _soil : integer;\n"
     "  _rain : real;\n"
     "\n"},
    {"names-area order, a factor asked twice declared once, result values never reached",
     R"(
factor a = x, y
factor b = p, q
factor c = r, s
result out = one, two, three
tree
? c
  ? a
    ? c
      one
      one
    one
  ? a
    one
    one
)",
     "FUNCTION K:integer;\n"
     "\n"
     "CONST    { values for factors and results }\n"
     "\n"
     "  a_x = 1;\n"
     "  a_y = 2;\n"
     "  c_r = 1;\n"
     "  c_s = 2;\n"
     "  one = 1;\n"
     "  two = 2;\n"
     "  three = 3;\n"
     "\n"
     "VAR    { local variables for function return values }\n"
     "\n"
     "  _a : integer;\n"
     "  _c : integer;\n"
     "\n"},
    {"a numeric result factor has no constants and no variable",
     R"(
factor level
result score
tree
? level < 2
  low
  high
)",
     "FUNCTION K:integer;\n"
     "\n"
     "CONST    { values for factors and results }\n"
     "\n"
     "\n"
     "VAR    { local variables for function return values }\n"
     "\n"
     "  _level : real;\n"
     "\n"},
    {"a leading # is dropped from factor and value names; a blank inside stays; a full name stays "
     "whole",
     R"(
factor #history = #good, ABCDEFGHIJKL
factor soil type = heavy clay, sand
result #verdict = #refer, grant
tree
? #history
  ? soil type
    #refer
    grant
  grant
)",
     "FUNCTION K:integer;\n"
     "\n"
     "CONST    { values for factors and results }\n"
     "\n"
     "  history_good = 1;\n"
     "  history_ABCDEFGHIJKL = 2;\n"
     "  soil type_heavy clay = 1;\n"
     "  soil type_sand = 2;\n"
     "  refer = 1;\n"
     "  grant = 2;\n"
     "\n"
     "VAR    { local variables for function return values }\n"
     "\n"
     "  _history : integer;\n"
     "  _soil type : integer;\n"
     "\n"},
    {"the use test is exact: a name that differs in case is not used",
     R"(
factor Soil = clay, sand
factor soil = wet, dry
result advice = plant, wait
tree
? soil
  plant
  wait
)",
     "FUNCTION K:integer;\n"
     "\n"
     "CONST    { values for factors and results }\n"
     "\n"
     "  soil_wet = 1;\n"
     "  soil_dry = 2;\n"
     "  plant = 1;\n"
     "  wait = 2;\n"
     "\n"
     "VAR    { local variables for function return values }\n"
     "\n"
     "  _soil : integer;\n"
     "\n"},
};

// The trace names the failing case, and EXPECT lets the remaining ones run.
TEST(PascalDeclarations, Cases) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(declarations_of(c.kb), c.declarations);
  }
}

TEST(PascalDeclarations, UseTestComparesAllTwelveCharacters) {
  // A names-area name followed by a byte other than a blank is a different
  // name: the rules' "soil" is the second entry, not the first.
  auto kb = testkit::parse_kb_description(R"(
factor soilX = clay, sand
factor soil = wet, dry
result advice = plant, wait
tree
? soil
  plant
  wait
)",
                                          "K");
  // Changed after parsing, so that the first factor differs from the rules' "soil" only in its
  // fifth character, a tab where the other has a blank. A comparison that took the tab for padding
  // would count both factors as used and declare clay and sand too.
  kb.factors[0].name = std::string("soil\t");
  const auto run = translate_kb(kb, false, "K");
  ASSERT_EQ(run.exit_code, 0) << run.console;
  const std::string text = lf_lines(run.pas);
  // No constant of the first factor may appear; the next check makes sure that the second was
  // declared and that the blocks are not simply empty.
  EXPECT_EQ(text.find("clay"), std::string::npos) << text;
  EXPECT_NE(text.find("  soil_wet = 1;\n"), std::string::npos) << text;
}

TEST(PascalDeclarations, ResultFactorNameIsSetForTheSecondPass) {
  // The statement part calls the procedure named after the result factor,
  // "#" included, also when the result factor has no values.
  const auto run = translate_kb(R"(
factor a = x, y
result #verdict
tree
? a
  good
  bad
)",
                                false);
  ASSERT_EQ(run.exit_code, 0);
  // The "#" stays in the procedure's name, though a declared name would lose it. The results good
  // and bad come from the rules alone, as this result factor lists no values, and they are still
  // called and assigned.
  EXPECT_EQ(lines_between(lf_lines(run.pas), "BEGIN", "END;"),
            "BEGIN\n"
            " _a := a; {function call}\n"
            " if _a = a_x then\n"
            "   begin\n"
            "     #verdict(good); {procedure call}\n"
            "     K:= good;\n"
            "   end\n"
            " else if _a = a_y then\n"
            "   begin\n"
            "     #verdict(bad); {procedure call}\n"
            "     K:= bad;\n"
            "   end\n"
            "END;\n");
}

TEST(PascalDeclarations, HeadingNamesTheFunctionAsTyped) {
  const auto run = translate_kb(R"(
factor a = x
result r = y
tree
? a
  y
)",
                                false, "dir/Loan");
  // The slash and the capital letter are kept; 26 is the length of the whole expected heading.
  EXPECT_EQ(lf_lines(run.pas).substr(0, 26), "FUNCTION dir/Loan:integer;");
}

}  // namespace
}  // namespace topascal
