// The factor listing that closes a production-rule file, and the result
// factor's name taken from the master file.
#include "toprl/factor_listing.h"

#include <gtest/gtest.h>

#include "kbread/limits.h"
#include "testkit/golden.h"
#include "testkit/kb_builder.h"
#include "toprl/test_support.h"

namespace toprl {
namespace {

// Copies of a case share the storage behind its views and its initializer_list. That storage must
// last until the tests have run, which holds for string literals and for an array at namespace
// scope.
struct ListingCase {
  const char* title;
  std::string_view description;                     // knowledge base K
  std::initializer_list<std::string_view> factors;  // the factor lines
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListingCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.title;
}

// Expected lines spell out every blank. Names fill 12 columns, so a 12-character name touches the
// bracket or the mark; a line broken after the sixth value keeps the blank behind its comma, and
// the next one starts with 13 blanks. In NumericFactorIsReal the tree asks N but not M, so M alone
// is marked.
const ListingCase kListingCases[] = {
    {"SixValuesTakeOneLine",
     "factor A = v1, v2, v3, v4, v5, v6\nresult R = x\ntree\n? A\n  x\n  x\n  x\n  x\n  x\n  x\n",
     {"A           (v1, v2, v3, v4, v5, v6);", "R           (x);"}},

    {"SevenValuesBreakAfterTheSixth",
     "factor A = v1, v2, v3, v4, v5, v6, v7\nresult R = x\ntree\n? A single\n  x\n",
     {"A           (v1, v2, v3, v4, v5, v6, ", "             v7);", "R           (x);"}},

    {"TwelveValuesBreakOnlyAfterTheSixth",
     "factor A = v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12\nresult R = x\n"
     "tree\n? A single\n  x\n",
     {"A           (v1, v2, v3, v4, v5, v6, ", "             v7, v8, v9, v10, v11, v12);",
      "R           (x);"}},

    {"ThirteenValuesBreakAfterTheSixthAndTwelfth",
     "factor A = v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13\n"
     "result R = r1, r2, r3, r4, r5, r6, r7, r8\ntree\n? A single\n  r1\n",
     {"A           (v1, v2, v3, v4, v5, v6, ", "             v7, v8, v9, v10, v11, v12, ",
      "             v13);", "R           (r1, r2, r3, r4, r5, r6, ", "             r7, r8);"}},

    {"NumericFactorIsReal",
     "factor A = a1\nfactor N\nfactor M\nresult R = x\ntree\n? A\n  ? N < 1\n    x\n    x\n",
     {"A           (a1);", "N           : REAL;", "M           {not used} : REAL;",
      "R           (x);"}},

    {"NamesAsStored",
     "factor #HIST = good, #other, new client\nfactor ABCDEFGHIJKL = ABCDEFGHIJKL\n"
     "factor #BCDEFGHIJKL = b\nresult #R = x\ntree\n? #HIST single\n  x\n",
     {"#HIST       (good, #other, new client);", "ABCDEFGHIJKL{not used} (ABCDEFGHIJKL);",
      "#BCDEFGHIJKL{not used} (b);", "#R          (x);"}},

    {"ResultFactorIsNeverMarked",
     "factor A = a1, a2\nresult R = x, y\ntree\n? A single\n  x\n",
     {"A           (a1, a2);", "R           (x, y);"}},

    {"ResultFactorAskedIsNotMarkedEither",
     "factor A = a1, a2\nresult R = x, y\ntree\n? R\n  x\n  y\n",
     {"A           {not used} (a1, a2);", "R           (x, y);"}},

    {"SingleBranchQuestionAndOneSubtreeCountAsUsed",
     "factor A = a1, a2\nfactor B = b1\nfactor C = c1\nfactor D = d1\nfactor E = e1\nresult R = x\n"
     "tree\n? A\n  ? B single\n    x\n  ? C\n    ? D\n      x\n",
     {"A           (a1, a2);", "B           (b1);", "C           (c1);", "D           (d1);",
      "E           {not used} (e1);", "R           (x);"}},
};

class ListingCaseTest : public ::testing::TestWithParam<ListingCase> {};

// Translates a whole knowledge base instead of calling the listing directly, because the "{not
// used}" marks depend on which questions the rule walk has met.
TEST_P(ListingCaseTest, WritesTheListing) {
  const ListingCase& c = GetParam();
  const Translated translated = translate(c.description);
  EXPECT_EQ(translated.run.code, 0) << translated.run.screen << translated.run.failure;
  std::string expected = crlf_lines({"", "{ - - - - - - - - - - - - - - - - - - - - - - - - -",
                                     " Factors defined in this knowledge base:", ""});
  for (std::string_view line : c.factors) expected += crlf_lines({line});
  expected += crlf_lines({"- - - - - - - - - - - - - - - - - - - - - - - - -}", ""});
  // Only the length of the rule part matters here: everything behind it is compared, so surplus
  // text after the closing brace fails as well.
  const std::string rules = rule_part(translated.prl);
  EXPECT_EQ(
      testkit::first_difference(expected, std::string_view(translated.prl).substr(rules.size())),
      "");
}

// The title becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ListingCaseTest, ::testing::ValuesIn(kListingCases),
                         [](const auto& info) { return std::string(info.param.title); });

// Only the master bytes are built, so a description without a tree is enough here.
kbread::MasterFile master_of(std::string_view description) {
  return kbread::MasterFile::from_bytes(
      testkit::master_bytes(testkit::parse_kb_description(description, "K")));
}

// The names cover padding to trim, a leading "#" that stays, a full 12-character field with
// nothing to trim, and a result that is the sole factor.
TEST(ResultFactorName, IsTheLastFactorsNameWithoutTrailingBlanks) {
  EXPECT_EQ(result_factor_name(master_of("factor A = a1, a2\nfactor N\nresult FINISH = x\n")),
            "FINISH");
  EXPECT_EQ(result_factor_name(master_of("factor A = a1\nresult #R = x\n")), "#R");
  EXPECT_EQ(result_factor_name(master_of("factor A = a1\nresult ABCDEFGHIJKL = x\n")),
            "ABCDEFGHIJKL");
  EXPECT_EQ(result_factor_name(master_of("result ONLY = x\n")), "ONLY");
}

TEST(ResultFactorName, FollowsTheHeadersFactorNumber) {
  // The header names factor 1 as the result: the rules conclude on it and
  // the listing ends with it.
  testkit::KbDescription kb = testkit::parse_kb_description(
      "factor A = a1, a2\nfactor B = b1\nresult R = x\ntree\n? A\n  x\n  y\n", "K");
  std::string bytes = testkit::master_bytes(kb);
  // Factors count from 0: A is 0, B is 1 and R is 2. Only the header word changes, so getting "B"
  // shows that the number decides and not the position at the end.
  testkit::put_word(bytes, kbread::kResultFactorOffset, 1);
  EXPECT_EQ(result_factor_name(kbread::MasterFile::from_bytes(bytes)), "B");
}

TEST(ResultFactorName, OutsideTheImageIsEmpty) {
  std::string bytes =
      testkit::master_bytes(testkit::parse_kb_description("factor A = a1\nresult R = x\n", "K"));
  // Moves the start of the names area past the end of this small image; the lookup must then give
  // an empty name instead of throwing.
  testkit::put_word(bytes, kbread::kNamesOffsetOffset, 60000);
  EXPECT_EQ(result_factor_name(kbread::MasterFile::from_bytes(bytes)), "");
}

}  // namespace
}  // namespace toprl
