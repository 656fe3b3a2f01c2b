// Induction of a decision tree from the examples.
//
// At each node the question is the one of greatest gain ratio among those
// whose information gain is at least the average gain (a numeric factor's
// gain less the cost of choosing its threshold, log2 of the thresholds it
// could take, over the node's examples). A numeric factor is split by one
// threshold, chosen among the numbers of two decimals that lie above one
// example's value and at or below the next (a test takes values below the
// threshold to its first branch), and may be asked again lower down. A
// node is a leaf when its examples agree, when it holds fewer than twice
// the minimum (min_examples), when no question leaves at least two
// branches with min_examples each, or when no question gains.
//
// Examples whose value of the factor asked is missing go down every branch,
// their weight shared in proportion to the weights of the examples whose
// value is known; the gain counts only the known share.
//
// Pruning, as the tree grows, replaces a subtree by a leaf when the leaf's
// estimated errors are no more than the subtree's (plus 0.1): a node's
// estimate is the upper limit of the binomial confidence interval of its
// error rate at the confidence level `confidence` (0.25 by default; lower
// prunes more), times its weight of examples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kbinduce/examples.h"

namespace kbinduce {

struct LearnOptions {
  std::size_t min_examples = 2;
  bool prune = true;
  double confidence = 0.25;
  // Where every weight is 1, a numeric factor's thresholds are searched
  // with whole counts (w log w from a table); false takes there the sums
  // that fractions of weight need, which choose the same thresholds.
  bool whole_counts = true;
};

// A numeric test's threshold: hundredths, so that its text is exact.
struct Threshold {
  std::int64_t hundredths = 0;
  double value() const { return static_cast<double>(hundredths) / 100.0; }
  std::string text() const;  // "-12.05"
};

struct TreeNode {
  int factor = -1;      // the factor asked (index into Examples::factors); -1 for a leaf
  Threshold threshold;  // a numeric factor's test
  std::vector<std::uint32_t> children;  // one a value, or two for a numeric test
  std::vector<double> counts;           // weight of examples of each result value
  double weight = 0;                    // of all its examples
  std::uint8_t conclusion = 0;          // the result value of most weight (from 0)
};

struct Tree {
  std::vector<TreeNode> nodes;  // nodes[0] is the root
};

// Called now and then while a tree grows, with the share of the examples'
// weight that has reached a leaf (0 to 1).
using LearnProgress = std::function<void(double)>;

// Grows a tree from the examples `rows` (row numbers from 0).
Tree learn_tree(const Examples& examples, const std::vector<std::uint32_t>& rows,
                const LearnOptions& options, const LearnProgress& progress = {});

// The result values of a leaf in order of their weight (the conclusion
// first), those of no weight left out; a leaf without examples gives its
// conclusion alone.
std::vector<std::size_t> leaf_results(const TreeNode& leaf);

// The conclusion that the tree reaches for row `row` (from 0); a missing
// value follows the branch of most weight.
std::size_t conclude(const Tree& tree, const Examples& examples, std::size_t row);

struct TreeSize {
  std::size_t questions = 0;
  std::size_t leaves = 0;
  std::size_t depth = 0;  // questions on the longest path
};
TreeSize tree_size(const Tree& tree);

// The accuracy of K-fold cross-validation: the rows shuffled by a fixed
// seed and dealt into K folds; each fold concluded by the tree grown from
// the others. Returns the count of rows concluded right.
std::size_t cross_validate(const Examples& examples, std::size_t folds, const LearnOptions& options,
                           const LearnProgress& progress = {});

// The upper limit of the error count as pruning estimates it, for `errors`
// of `weight` examples at the confidence level.
double estimated_errors(double weight, double errors, double confidence);

}  // namespace kbinduce
