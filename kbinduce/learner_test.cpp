#include "kbinduce/learner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

struct WholeCountsCase {
  const char* name;
  std::vector<const char*> values;  // the values the rows take
};

const WholeCountsCase kWholeCountsTables[] = {
    {"Integers", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "20", "30"}},
    {"Negative", {"-40", "-31", "-17", "-9", "-8", "-7", "-3", "-2", "-1", "-0.5", "0"}},
    {"Large",
     {"1e12", "1000000000001", "1000000000002", "5000000000000", "9999999999998", "9999999999999.5",
      "20000000000000", "-9999999999999", "-20000000000000"}},
    {"Ties", {"1", "2", "3"}},
    {"CloserThanAHundredth",
     {"0.999", "1", "1.0001", "1.003", "1.006", "1.009", "1.012", "1.015", "1.02"}},
    {"Mixed", {"-2.5", "-0.004", "0", "0.004", "0.01", "0.011", "3.14159", "100", "1e6"}},
};

class WholeCounts : public testing::TestWithParam<WholeCountsCase> {};

TEST_P(WholeCounts, ChooseTheThresholdsOfTheSumsOfAnyWeights) {
  // Tables of whole weights: the search with whole counts and the one with
  // the sums for fractions of weight grow the same tree, question for
  // question, threshold for threshold. Two numeric factors x and y take
  // the table's values in an order of a fixed seed; the result follows x's
  // and y's place in the list, with a share of noise.
  const auto& c = GetParam();
  const std::size_t n = c.values.size();
  for (const std::size_t rows : {30u, 200u}) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(rows + n));
    std::string csv = "x,y,r\n";
    for (std::size_t i = 0; i < rows; ++i) {
      const std::size_t x = random() % n;
      const std::size_t y = random() % n;
      std::size_t r = (3 * x / n + (y % 2)) % 3;
      if (random() % 4 == 0) r = random() % 3;
      csv += std::string(c.values[x]) + "," + c.values[y] + "," + "abc"[r] + "\n";
    }
    const Examples ex = examples_from(csv, "r");
    for (LearnOptions options : {kWholeTree, LearnOptions{.min_examples = 2, .prune = false},
                                 LearnOptions{}, LearnOptions{.min_examples = 5}}) {
      options.whole_counts = true;
      const Tree whole = learn_tree(ex, every_row(ex), options);
      options.whole_counts = false;
      const Tree general = learn_tree(ex, every_row(ex), options);
      ASSERT_EQ(whole.nodes.size(), general.nodes.size()) << rows << " rows";
      for (std::size_t i = 0; i < whole.nodes.size(); ++i) {
        const TreeNode& a = whole.nodes[i];
        const TreeNode& b = general.nodes[i];
        EXPECT_EQ(a.factor, b.factor) << rows << " rows, node " << i;
        EXPECT_EQ(a.threshold.hundredths, b.threshold.hundredths) << rows << " rows, node " << i;
        EXPECT_EQ(a.children, b.children) << rows << " rows, node " << i;
        EXPECT_EQ(a.counts, b.counts) << rows << " rows, node " << i;
      }
      if (options.min_examples == 1) {
        EXPECT_GT(tree_size(whole).questions, 0u) << rows << " rows: no threshold compared";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, WholeCounts, testing::ValuesIn(kWholeCountsTables),
                         [](const auto& info) { return std::string(info.param.name); });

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
