/*
 * Tests without_hash() and the ChoiceConditions cache, which makes the texts for a factor entry
 * once and hands out references to them.
 */
#include "kbread/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kbread/choice_conditions.h"

namespace kbread {
namespace {

TEST(WithoutHash, DropsOnlyALeadingHash) {
  const struct {
    std::string_view name;
    std::string_view expected;
  } cases[] = {
      {"#more", "more"}, {"more", "more"}, {"#", ""},      {"", ""},
      {"##x", "#x"},     {"a#b", "a#b"},   {" #x", " #x"}, {"#hist       ", "hist       "}};
  // Only the first character counts: "##x" loses one hash, and " #x" keeps its own behind the
  // blank.
  for (const auto& c : cases) EXPECT_EQ(without_hash(c.name), c.expected) << c.name;
}

TEST(ChoiceConditions, MadeOncePerFactorEntryAndNumberedFromOne) {
  ChoiceConditions conditions;
  int made = 0;
  const auto make = [&](int v) {
    ++made;
    return "v" + std::to_string(v);
  };
  const std::vector<std::string>& first = conditions.of(140, 3, make);
  // Index 0 is an empty filler, so that condition v stands at index v.
  EXPECT_EQ(first, (std::vector<std::string>{"", "v1", "v2", "v3"}));
  EXPECT_EQ(&conditions.of(140, 3, make), &first);
  EXPECT_EQ(made, 3);
  // Another entry has conditions of its own; the first stay where they are.
  EXPECT_EQ(conditions.of(200, 1, make), (std::vector<std::string>{"", "v1"}));
  EXPECT_EQ(made, 4);
  // The reference must still hold after a second entry was added.
  EXPECT_EQ(first[3], "v3");
}

}  // namespace
}  // namespace kbread
