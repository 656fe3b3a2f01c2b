#include "testkit/kb_tree.h"

#include <gtest/gtest.h>

namespace testkit {
namespace {

constexpr std::string_view kKb =
    "factor A = a1, a2\nfactor T\nresult R = x, y, #z\n"
    "tree\n? A\n  ? T < 5\n    ? A\n      x\n      y\n    ? T < 2\n      y\n      x & #z\n"
    "  ? T single\n    #z\n";

TEST(TreePaths, AnswersThatMeetEveryDemandOnTheWay) {
  const KbDescription kb = parse_kb_description(kKb, "K");
  const auto tree = read_tree(kKb);
  const TreePaths found = tree_paths(kb, *tree);
  // A asked again on its first branch cannot take the second; T below 5
  // and at least 2 is 2; at least 5 and below 2 cannot be.
  EXPECT_EQ(found.unreachable, 2);
  const struct {
    std::vector<std::string> asked;
    std::vector<std::string> answers;
    std::vector<std::string> results;
  } expected[] = {
      {{"A", "T"}, {"1", "4"}, {"x"}},
      {{"A", "T"}, {"1", "5"}, {"x", "#z"}},
      {{"A", "T"}, {"2", "0"}, {"#z"}},
  };
  ASSERT_EQ(found.paths.size(), std::size(expected));
  for (std::size_t i = 0; i < found.paths.size(); ++i) {
    const TreePath& path = found.paths[i];
    SCOPED_TRACE(path.trace);
    EXPECT_EQ(path.asked, expected[i].asked);
    EXPECT_EQ(asked_answers(path), expected[i].answers);
    EXPECT_EQ(path.leaf->results, expected[i].results);
  }
}

}  // namespace
}  // namespace testkit
