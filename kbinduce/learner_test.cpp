#include "kbinduce/learner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "kbinduce/test_support.h"

namespace kbinduce {
namespace {

const LearnOptions kWholeTree{.min_examples = 1, .prune = false};

struct ThresholdCase {
  const char* name;
  const char* below;  // the values of the examples concluding "a"
  const char* above;  // those concluding "b"
  std::optional<std::string> threshold;
};

// The threshold is the number of two decimals nearest the middle that
// lies above the one value and at or below the other.
const ThresholdCase kThresholds[] = {
    {"Middle", "1.0", "1.5", "1.25"},
    {"MiddleRounded", "1.0", "1.05", "1.02"},
    {"AtTheUpperValue", "1.004", "1.01", "1.01"},
    {"NoneBetween", "1.004", "1.006", std::nullopt},
    {"Negative", "-2", "-1", "-1.50"},
    {"NegativeSmall", "-0.011", "-0.001", "-0.01"},
    {"NeighboursOfTwoDecimals", "0.29", "0.30", "0.30"},
    {"Large", "123456789.5", "123456790", "123456789.75"},
    {"Exponent", "1e-3", "2e-2", "0.01"},
};

class Thresholds : public testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, HaveTwoDecimals) {
  const auto& c = GetParam();
  const std::string csv = std::string("x,r\n") + c.below + ",a\n" + c.below + ",a\n" + c.above +
                          ",b\n" + c.above + ",b\n";
  const Examples ex = examples_from(csv, "r");
  const Tree tree = learn_tree(ex, every_row(ex), kWholeTree);
  if (!c.threshold) {
    EXPECT_EQ(tree.nodes[0].factor, -1);
    return;
  }
  ASSERT_EQ(tree.nodes[0].factor, 0);
  EXPECT_EQ(tree.nodes[0].threshold.text(), *c.threshold);
  // Both sides as the examples say, whatever the rounding of the values.
  for (std::size_t r = 0; r < ex.rows; ++r)
    EXPECT_EQ(conclude(tree, ex, r), ex.result.codes[r] - 1u) << r;
}

INSTANTIATE_TEST_SUITE_P(Table, Thresholds, testing::ValuesIn(kThresholds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Threshold, TextIsExact) {
  EXPECT_EQ(Threshold{0}.text(), "0.00");
  EXPECT_EQ(Threshold{5}.text(), "0.05");
  EXPECT_EQ(Threshold{-5}.text(), "-0.05");
  EXPECT_EQ(Threshold{-150}.text(), "-1.50");
  EXPECT_EQ(Threshold{123456}.text(), "1234.56");
}

TEST(Learner, AsksANumericFactorAgainWithAnotherThreshold) {
  // b between 2 and 4 alone.
  std::string csv = "x,r\n";
  for (int i = 0; i < 5; ++i) csv += "1,a\n1.5,a\n2,b\n3,b\n4,a\n5,a\n";
  const Examples ex = examples_from(csv, "r");
  const Tree tree = learn_tree(ex, every_row(ex), kWholeTree);
  EXPECT_EQ(tree_size(tree).questions, 2u);
  for (std::size_t r = 0; r < ex.rows; ++r)
    EXPECT_EQ(conclude(tree, ex, r), ex.result.codes[r] - 1u);
}

TEST(Learner, AValueAbsentFromANodeConcludesAsItsParent) {
  const Examples ex = examples_from("c,r\nx,a\nx,a\ny,b\ny,b\nz,b\n", "r");
  // Only the rows of x and y: z has no example below the root.
  const Tree tree = learn_tree(ex, {0, 1, 2, 3}, kWholeTree);
  ASSERT_EQ(tree.nodes[0].factor, 0);
  const TreeNode& z = tree.nodes[tree.nodes[0].children[2]];
  EXPECT_EQ(z.weight, 0);
  EXPECT_EQ(leaf_results(z), std::vector<std::size_t>{tree.nodes[0].conclusion});
}

TEST(Learner, MissingValuesGoDownEveryBranchInProportion) {
  // Three known x below the threshold, one above; the missing row is
  // shared three to one.
  const Examples ex = examples_from("x,r\n1,a\n1,a\n1,a\n5,b\n,a\n", "r");
  const Tree tree = learn_tree(ex, every_row(ex), kWholeTree);
  ASSERT_EQ(tree.nodes[0].factor, 0);
  const TreeNode& low = tree.nodes[tree.nodes[0].children[0]];
  const TreeNode& high = tree.nodes[tree.nodes[0].children[1]];
  EXPECT_DOUBLE_EQ(low.weight, 3.75);
  EXPECT_DOUBLE_EQ(high.weight, 1.25);
  EXPECT_DOUBLE_EQ(high.counts[0], 0.25);  // the shared row concludes a
  EXPECT_EQ(leaf_results(high), (std::vector<std::size_t>{1, 0}));
}

TEST(Learner, LeavesListTheirValuesByWeight) {
  TreeNode leaf;
  leaf.counts = {1, 3, 2, 0};
  leaf.conclusion = 1;
  EXPECT_EQ(leaf_results(leaf), (std::vector<std::size_t>{1, 2, 0}));
  leaf.counts = {2, 2, 0, 0};
  leaf.conclusion = 0;
  EXPECT_EQ(leaf_results(leaf), (std::vector<std::size_t>{0, 1}));
}

TEST(Learner, StopsBelowTwiceTheMinimum) {
  const Examples ex = examples_from("x,r\n1,a\n2,b\n3,a\n", "r");
  const Tree tree = learn_tree(ex, every_row(ex), {.min_examples = 2, .prune = false});
  EXPECT_EQ(tree.nodes[0].factor, -1);
  EXPECT_EQ(leaf_results(tree.nodes[0]), (std::vector<std::size_t>{0, 1}));
}

TEST(Learner, PruningTakesAwayAFactorOfNoise) {
  // r is "a" in 3 rows of 4, a little more often where the noise is q.
  std::string csv = "noise,r\n";
  for (int i = 0; i < 40; ++i)
    csv += std::string(i < 20 ? "p" : "q") +
           (i < 20 ? (i < 7 ? ",b\n" : ",a\n") : (i < 23 ? ",b\n" : ",a\n"));
  const Examples ex = examples_from(csv, "r");
  EXPECT_GT(tree_size(learn_tree(ex, every_row(ex), kWholeTree)).questions, 0u);
  const Tree pruned = learn_tree(ex, every_row(ex), {});
  EXPECT_EQ(tree_size(pruned).questions, 0u);
  EXPECT_EQ(leaf_results(pruned.nodes[0]), (std::vector<std::size_t>{1, 0}));
}

TEST(EstimatedErrors, GrowWithErrorsAndWithLessConfidence) {
  EXPECT_DOUBLE_EQ(estimated_errors(1, 0, 0.25), 0.75);
  EXPECT_NEAR(estimated_errors(6, 0, 0.25), 6 * (1 - std::pow(0.25, 1.0 / 6)), 1e-12);
  double before = 0;
  for (const double errors : {0.0, 0.5, 1.0, 2.0, 5.0, 9.0}) {
    const double estimate = estimated_errors(20, errors, 0.25);
    EXPECT_GT(estimate, errors);
    EXPECT_GT(estimate, before);
    EXPECT_LT(estimate, estimated_errors(20, errors, 0.1));
    before = estimate;
  }
}

TEST(CrossValidation, CountsEveryRowOnce) {
  std::string csv = "x,r\n";
  for (int i = 0; i < 50; ++i) csv += std::to_string(i) + (i < 25 ? ",a\n" : ",b\n");
  const Examples ex = examples_from(csv, "r");
  const std::size_t right = cross_validate(ex, 10, {});
  EXPECT_GE(right, 48u);
  EXPECT_LE(right, 50u);
}

}  // namespace
}  // namespace kbinduce
