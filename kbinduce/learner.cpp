/*
 * Grows a decision tree from weighted rows, cuts it back on the way up, and uses finished trees to
 * classify rows and to cross-validate. learn_tree has a Learner sort the rows once for each
 * numeric factor; grow then counts a node's results, picks a split, partitions the rows and
 * recurses, and partition keeps the sorted orders intact. A row whose value is missing goes down
 * the branches in fractions of its weight. The weights of the node in hand stand in one array
 * shared by all nodes, which must be back at 1 before a child grows.
 */
#include "kbinduce/learner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <unordered_map>

namespace kbinduce {
namespace {

// Questions nest at most this deep, well within what the translations and
// the compilers of their code take.
constexpr std::size_t kMaxDepth = 100;
// The largest threshold that the test's text writes exactly, in hundredths.
constexpr double kMaxHundredths = 1e15;
// A row that goes down every branch of a question (its value is missing).
constexpr std::uint16_t kEveryBranch = 0xFFFF;
// A numeric split needs at least this weight on each side at most (less
// in small nodes: a tenth of the node's known weight a result value).
constexpr double kMaxMinimumSplit = 25;

// The number of two decimals nearest the middle of a and b that lies
// above a and at or below b, if there is one.
std::optional<Threshold> threshold_between(double a, double b) {
  // For 1 and 2 this gives 150 hundredths. For 0.001 and 0.002 the middle rounds to 0, the first
  // loop raises it to 0.01, the second lowers it to 0 again, and as 0 is not above a there is no
  // threshold. The result must lie strictly above a because the question is "less than": a then
  // goes to the first branch and b to the second.
  Threshold t{static_cast<std::int64_t>(std::llround((a + b) / 2 * 100))};
  while (t.value() <= a) ++t.hundredths;
  while (t.value() > b) --t.hundredths;
  if (t.value() <= a) return std::nullopt;
  return t;
}

// Zero counts as 0, the limit of w log w, so empty branches and absent results need no test by the
// callers.
double xlogx(double x) {
  return x > 0 ? x * std::log(x) : 0.0;
}

// The rows of a node: in row order, and for each numeric factor those
// whose value is known, in the order of their values.
struct Part {
  std::vector<std::uint32_t> rows;
  // One list for each numeric factor, found through numeric_slot_ and not by the factor's own
  // index.
  std::vector<std::vector<std::uint32_t>> sorted;
  std::unordered_map<std::uint32_t, double> weights;  // the rows whose weight is not 1
};

// A factor of -1 means no usable split; gain may be set even then, so callers test the factor.
struct Split {
  int factor = -1;
  Threshold threshold;
  double gain = 0;
  double ratio = 0;
};

// Grows one tree: root_part, then grow at depth 0, then take_tree, which moves the tree out. The
// examples, options and progress callback are held by reference and must outlive the object.
class Learner {
 public:
  Learner(const Examples& examples, const LearnOptions& options, const LearnProgress& progress,
          double total_weight)
      : ex_(examples),
        options_(options),
        progress_(progress),
        classes_(examples.result.values.size()),
        total_weight_(total_weight) {
    for (std::size_t f = 0; f < ex_.factors.size(); ++f) {
      numeric_slot_.push_back(ex_.factors[f].numeric ? static_cast<int>(numeric_factors_.size())
                                                     : -1);
      if (ex_.factors[f].numeric) numeric_factors_.push_back(f);
    }
    branch_of_.assign(ex_.rows, 0);
    weight_.assign(ex_.rows, 1.0);
    // Indexed by whole weights, none of which can pass the total: 100 rows give entries 0 to 101.
    xlogx_.resize(static_cast<std::size_t>(total_weight) + 2);
    for (std::size_t i = 0; i < xlogx_.size(); ++i) xlogx_[i] = xlogx(static_cast<double>(i));
  }

  Part root_part(const std::vector<std::uint32_t>& rows) const {
    Part part;
    part.rows = rows;
    std::sort(part.rows.begin(), part.rows.end());
    for (const std::size_t f : numeric_factors_) {
      const auto& x = ex_.factors[f].numbers;
      std::vector<std::uint32_t> known;
      known.reserve(part.rows.size());
      // A row without a value stays in part.rows but is left out of this factor's order, so a
      // sweep sees known values alone, and no NaN reaches the sort's comparison.
      for (const auto r : part.rows)
        if (!std::isnan(x[r])) known.push_back(r);
      std::stable_sort(known.begin(), known.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return x[a] < x[b]; });
      part.sorted.push_back(std::move(known));
    }
    return part;
  }

  // Returns the node's index and leaves the estimated errors of its subtree in subtree_errors_,
  // which the caller must read before it grows the next child. The node is appended before its
  // descendants, so a subtree fills one unbroken stretch of the array. The part is used up.
  std::uint32_t grow(Part& part, std::size_t depth, const std::vector<bool>& asked,
                     std::uint8_t parent_conclusion) {
    const auto index = static_cast<std::uint32_t>(tree_.nodes.size());
    tree_.nodes.emplace_back();
    // The node's weights stand in weight_ while the node is worked on (its
    // children put in their own), so that a row's weight is one load.
    for (const auto& [row, w] : part.weights) weight_[row] = w;
    // Must run before any other node is worked on. A row of weight 1 has no entry in a part's
    // weights, so a fraction left behind here would be taken for that row's weight elsewhere.
    const auto weights_back = [&] {
      for (const auto& entry : part.weights) weight_[entry.first] = 1.0;
    };
    {
      TreeNode& node = tree_.nodes.back();
      node.counts.assign(classes_, 0.0);
      for (const auto r : part.rows) node.counts[ex_.result.codes[r] - 1u] += weight_[r];
      node.weight = std::accumulate(node.counts.begin(), node.counts.end(), 0.0);
      // A node without examples keeps its parent's conclusion. Otherwise the largest count wins,
      // and the margin lets the earlier value keep a tie: counts of 3 and 3 conclude the first.
      node.conclusion = parent_conclusion;
      double most = 0;
      for (std::size_t c = 0; c < classes_; ++c)
        if (node.counts[c] > most + 1e-9) {
          most = node.counts[c];
          node.conclusion = static_cast<std::uint8_t>(c);
        }
    }
    // This reference holds just until the children grow, since appending nodes can move the array.
    // That is why the conclusion is copied before the loop and the node is looked up afresh after
    // it.
    const TreeNode& node = tree_.nodes[index];
    const double weight = node.weight;
    const double errors = weight - node.counts[node.conclusion];
    const double leaf_errors = estimated_errors(weight, errors, options_.confidence);
    const auto leaf = [&] {
      weights_back();
      subtree_errors_ = leaf_errors;
      // Progress counts the weight that has reached leaves. A subtree cut away later has already
      // been counted leaf by leaf, so the pruning below adds nothing.
      placed_ += weight;
      report_progress();
      return index;
    };
    // A node stops when its rows agree, when it is too light to give two branches the minimum
    // weight (with a minimum of 2, a weight of 3.5 is too little), or at the depth limit. An empty
    // node has no errors and stops here too.
    if (errors < 1e-9 || weight < 2.0 * static_cast<double>(options_.min_examples) ||
        depth >= kMaxDepth)
      return leaf();
    const Split split = choose_split(part, node, asked);
    if (split.factor < 0) return leaf();

    // partition reads the weights of this node from weight_, so they go back to 1 after it and not
    // before.
    std::vector<Part> children = partition(part, split);
    weights_back();
    part = Part();  // its memory goes before the children grow
    // Below a choice question the known values of that factor are all alike, so it is not asked
    // again. A numeric factor may come back with another threshold.
    std::vector<bool> asked_below = asked;
    if (!ex_.factors[static_cast<std::size_t>(split.factor)].numeric)
      asked_below[static_cast<std::size_t>(split.factor)] = true;
    const std::uint8_t conclusion = node.conclusion;
    std::vector<std::uint32_t> child_nodes;
    double below = 0;
    for (auto& child : children) {
      child_nodes.push_back(grow(child, depth + 1, asked_below, conclusion));
      below += subtree_errors_;
    }
    // The slack of 0.1 favours the smaller tree: an estimate of 4.05 as a leaf beats 4.0 for the
    // subtree. The factor and children are stored after this point, so a node cut here still has
    // its counts and conclusion and no question.
    if (options_.prune && leaf_errors <= below + 0.1) {
      tree_.nodes.resize(index + 1);  // the subtree's nodes follow its root
      subtree_errors_ = leaf_errors;
      return index;
    }
    TreeNode& grown = tree_.nodes[index];
    grown.factor = split.factor;
    grown.threshold = split.threshold;
    grown.children = std::move(child_nodes);
    subtree_errors_ = below;
    return index;
  }

  Tree take_tree() { return std::move(tree_); }

 private:
  void report_progress() {
    if (progress_ && ++leaves_since_report_ >= 64) {
      leaves_since_report_ = 0;
      progress_(placed_ / total_weight_);
    }
  }

  // A tenth of the known weight for each result value present, held between min_examples and 25.
  // With min_examples 2, a weight of 120 over 3 results gives 4, and 2000 over 2 results gives 25
  // instead of 100. The upper bound rises with min_examples because std::clamp needs its bounds in
  // order.
  double minimum_split(double known_weight, const TreeNode& node) const {
    std::size_t present = 0;
    for (const double c : node.counts) present += c > 0;
    const double minimum = static_cast<double>(options_.min_examples);
    return std::clamp(0.1 * known_weight / static_cast<double>(std::max<std::size_t>(present, 1)),
                      minimum, std::max(minimum, kMaxMinimumSplit));
  }

  Split choose_split(const Part& part, const TreeNode& node, const std::vector<bool>& asked) {
    std::vector<Split> candidates;
    for (std::size_t f = 0; f < ex_.factors.size(); ++f) {
      if (asked[f]) continue;
      Split s = ex_.factors[f].numeric ? numeric_split(part, node, f) : choice_split(part, node, f);
      if (s.factor >= 0) candidates.push_back(s);
    }
    if (candidates.empty()) return {};
    // The gain ratio alone can favour a split that gains almost nothing, so a candidate must first
    // reach the average gain. With gains 0.5 and 0.1 the average is 0.3, and the first wins even
    // if its ratio is the lower. On equal ratios the earlier factor stays.
    double average = 0;
    for (const auto& s : candidates) average += s.gain;
    average /= static_cast<double>(candidates.size());
    Split best;
    for (const auto& s : candidates)
      if (s.gain >= average - 1e-9 && (best.factor < 0 || s.ratio > best.ratio)) best = s;
    return best;
  }

  // The gain and gain ratio of a split of the node whose known weight
  // `known` goes into branches of the weights given, with `split_entropy`
  // the sum of w log w - sum c log c over the branches.
  Split score(int factor, double total, double known, double known_sum_clogc, double split_entropy,
              const std::vector<double>& branch_weights, double penalty) const {
    Split s;
    // The entropy in nats, from (W log W - sum c log c) / W: for counts 2 and 2 that is (5.545 -
    // 2.773) / 4 = 0.693, or log 2.
    const double known_info = (xlogx(known) - known_sum_clogc) / known;
    const double branches_info = split_entropy / known;
    // Rows with a missing value gain nothing from the question, so the gain shrinks by the known
    // share. The penalty charges a numeric factor for having had many thresholds to choose from.
    s.gain = known / total * (known_info - branches_info) - penalty / total;
    // Returned with the factor still -1, which drops the candidate.
    if (s.gain <= 1e-12) return s;
    double split_info = 0;
    for (const double w : branch_weights) split_info -= w > 0 ? w / total * std::log(w / total) : 0;
    const double missing = total - known;
    // The missing rows count as one more branch. Weights 4 and 4 with 2 missing out of 10 give
    // 0.733 + 0.322 = 1.055, which lowers the ratio.
    if (missing > 1e-9) split_info -= missing / total * std::log(missing / total);
    if (split_info <= 1e-12) return s;
    s.factor = factor;
    s.ratio = s.gain / split_info;
    return s;
  }

  Split choice_split(const Part& part, const TreeNode& node, std::size_t f) {
    const auto& codes = ex_.factors[f].codes;
    const std::size_t values = ex_.factors[f].values.size();
    // One row of counts for each code, with row 0 taking the missing values; the loop over values
    // starts at 1 and so passes it by. With two results, code 3 and result code 2 land at 3 * 2 +
    // 1 = 7.
    table_.assign((values + 1) * classes_, 0.0);
    for (const auto r : part.rows)
      table_[codes[r] * classes_ + (ex_.result.codes[r] - 1u)] += weight_[r];
    std::vector<double> branch(values, 0.0);
    double known = 0;
    double known_clogc = 0;
    double split_entropy = 0;
    std::vector<double> known_counts(classes_, 0.0);
    for (std::size_t v = 1; v <= values; ++v) {
      double sum_clogc = 0;
      for (std::size_t c = 0; c < classes_; ++c) {
        const double w = table_[v * classes_ + c];
        branch[v - 1] += w;
        known_counts[c] += w;
        sum_clogc += xlogx(w);
      }
      known += branch[v - 1];
      split_entropy += xlogx(branch[v - 1]) - sum_clogc;
    }
    for (const double w : known_counts) known_clogc += xlogx(w);
    // At least two branches must reach the minimum weight: with a minimum of 2, weights 5, 1 and 1
    // are refused.
    const double minimum = static_cast<double>(options_.min_examples);
    if (std::count_if(branch.begin(), branch.end(), [&](double w) { return w >= minimum; }) < 2)
      return {};
    return score(static_cast<int>(f), node.weight, known, known_clogc, split_entropy, branch, 0);
  }

  // With every weight 1 the counts are whole, and w log w comes from a table.
  template <bool kWeighted>
  Split sweep(const TreeNode& node, std::size_t f, const std::vector<std::uint32_t>& sorted) {
    const auto& x = ex_.factors[f].numbers;
    const auto& y = ex_.result.codes;
    // The table lookup cuts the weight to a whole number, so it is right just for nodes without
    // fractions; numeric_split sees to that.
    const auto xl = [&](double w) {
      if constexpr (kWeighted) {
        return xlogx(w);
      } else {
        return xlogx_[static_cast<std::size_t>(w)];
      }
    };
    // All rows start on the right and move left one by one in the order of their values, so each
    // step between two different values is a possible threshold.
    std::vector<double>& right = right_;
    std::vector<double>& left = left_;
    right.assign(classes_, 0.0);
    left.assign(classes_, 0.0);
    double known = 0;
    for (const auto r : sorted) {
      const double w = kWeighted ? weight_[r] : 1.0;
      right[y[r] - 1u] += w;
      known += w;
    }
    if (known <= 0) return {};
    double sum_right = 0;
    for (const double w : right) sum_right += xl(w);
    const double known_clogc = sum_right;
    double sum_left = 0;
    double left_weight = 0;
    const double minimum = minimum_split(known, node);
    double best_entropy = std::numeric_limits<double>::infinity();
    double best_left = 0;
    Threshold best_threshold;
    std::size_t thresholds = 0;
    const std::size_t n = sorted.size();
    // The last row never moves, since that would leave the right side empty.
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const auto r = sorted[i];
      const double w = kWeighted ? weight_[r] : 1.0;
      const std::size_t c = y[r] - 1u;
      // Moving one row changes the count of a single result, so both sums are corrected by a
      // difference instead of being taken anew. This must come before the counts change.
      if constexpr (!kWeighted) {
        sum_left += xl(left[c] + w) - xl(left[c]);
        sum_right += xl(right[c] - w) - xl(right[c]);
      }
      left[c] += w;
      right[c] -= w;
      left_weight += w;
      const double a = x[r];
      const double b = x[sorted[i + 1]];
      // Equal values cannot be parted, but the row has to be moved first so that the counts are
      // right at the next change of value.
      if (a == b) continue;
      const double right_weight = known - left_weight;
      if (left_weight < minimum - 1e-9 || right_weight < minimum - 1e-9) continue;
      // Counted before the checks below, so a position that yields no better or no writable
      // threshold still adds to the penalty. One threshold costs log 1 = 0, four cost log 4 =
      // 1.386.
      ++thresholds;
      if constexpr (kWeighted) {
        // Weights of fractions: the sums are taken where a threshold can
        // stand (between values), not row by row, as they cost a logarithm
        // a result value.
        sum_left = 0;
        sum_right = 0;
        for (std::size_t k = 0; k < classes_; ++k) {
          sum_left += xlogx(left[k]);
          sum_right += xlogx(std::max(right[k], 0.0));
        }
      }
      // The weighted entropy of both sides, not yet divided by the known weight. Counts 2, 0 on
      // the left and 0, 2 on the right give 0, a perfect split.
      const double entropy = xl(left_weight) - sum_left +
                             (kWeighted ? xlogx(right_weight) : xl(right_weight)) - sum_right;
      // A later position must be better by more than rounding noise, so the lowest of equally good
      // thresholds stays.
      if (entropy >= best_entropy - 1e-12) continue;
      // Stands ahead of threshold_between, which rounds to a 64-bit integer.
      if (std::fabs(a) * 100 >= kMaxHundredths || std::fabs(b) * 100 >= kMaxHundredths) continue;
      const std::optional<Threshold> t = threshold_between(a, b);
      if (!t) continue;
      best_entropy = entropy;
      best_threshold = *t;
      best_left = left_weight;
    }
    // The entropy is still infinite when no position that had enough weight gave a threshold of
    // two decimals.
    if (thresholds == 0 || !std::isfinite(best_entropy)) return {};
    const std::vector<double> branches = {best_left, known - best_left};
    Split s = score(static_cast<int>(f), node.weight, known, known_clogc, best_entropy, branches,
                    std::log(static_cast<double>(thresholds)));
    s.threshold = best_threshold;
    return s;
  }

  Split numeric_split(const Part& part, const TreeNode& node, std::size_t f) {
    const auto& sorted = part.sorted[static_cast<std::size_t>(numeric_slot_[f])];
    // One fractional weight in the node is enough to require the weighted sweep.
    return part.weights.empty() && options_.whole_counts ? sweep<false>(node, f, sorted)
                                                         : sweep<true>(node, f, sorted);
  }

  // Splits in passes: the first notes each row's branch and sums the known weight of each branch,
  // the later ones hand out rows and sorted orders from those notes. The shares of the missing
  // rows depend on the finished sums, so the passes cannot be merged.
  std::vector<Part> partition(const Part& part, const Split& split) {
    const auto f = static_cast<std::size_t>(split.factor);
    const Column& column = ex_.factors[f];
    const std::size_t branches = column.numeric ? 2 : column.values.size();
    std::vector<double> known(branches, 0.0);
    for (const auto r : part.rows) {
      std::uint16_t b = kEveryBranch;
      if (column.numeric) {
        const double v = column.numbers[r];
        if (!std::isnan(v)) b = v < split.threshold.value() ? 0 : 1;
      } else if (column.codes[r] != 0) {
        b = static_cast<std::uint16_t>(column.codes[r] - 1);
      }
      branch_of_[r] = b;
      if (b != kEveryBranch) known[b] += weight_[r];
    }
    const double known_total = std::accumulate(known.begin(), known.end(), 0.0);
    std::vector<Part> children(branches);
    std::vector<std::size_t> sizes(branches, 0);
    std::size_t shared = 0;
    for (const auto r : part.rows) {
      if (branch_of_[r] == kEveryBranch)
        ++shared;
      else
        ++sizes[branch_of_[r]];
    }
    for (std::size_t b = 0; b < branches; ++b) {
      Part& child = children[b];
      // Such a child stays wholly empty, without even its sorted lists. grow makes it a leaf with
      // the parent's conclusion before anything looks for them.
      if (known[b] <= 0) continue;  // a leaf without examples
      child.rows.reserve(sizes[b] + shared);
      child.sorted.resize(part.sorted.size());
    }
    for (const auto r : part.rows) {
      const std::uint16_t b = branch_of_[r];
      if (b != kEveryBranch) {
        children[b].rows.push_back(r);
        if (!part.weights.empty()) {
          const double w = weight_[r];
          if (w != 1.0) children[b].weights.emplace(r, w);
        }
        continue;
      }
      const double w = weight_[r];
      for (std::size_t k = 0; k < branches; ++k) {
        if (known[k] <= 0) continue;
        children[k].rows.push_back(r);
        // The weight is shared out in proportion to the known rows: with 6 known in one branch and
        // 2 in the other, a row of weight 1 becomes 0.75 and 0.25, so the total is kept.
        children[k].weights.emplace(r, w * known[k] / known_total);
      }
    }
    for (std::size_t s = 0; s < part.sorted.size(); ++s) {
      for (std::size_t b = 0; b < branches; ++b)
        if (known[b] > 0) children[b].sorted[s].reserve(children[b].rows.size());
      // Walking the parent's order and appending keeps each child's list sorted without sorting
      // again. A row whose value is missing in this split may well have a known value here, so it
      // goes to each branch that has examples.
      for (const auto r : part.sorted[s]) {
        const std::uint16_t b = branch_of_[r];
        if (b != kEveryBranch) {
          children[b].sorted[s].push_back(r);
          continue;
        }
        for (std::size_t k = 0; k < branches; ++k)
          if (known[k] > 0) children[k].sorted[s].push_back(r);
      }
    }
    return children;
  }

  const Examples& ex_;
  const LearnOptions& options_;
  const LearnProgress& progress_;
  std::size_t classes_;
  double total_weight_;
  std::vector<int> numeric_slot_;  // factor -> its index among the numeric factors, or -1
  std::vector<std::size_t> numeric_factors_;
  std::vector<std::uint16_t> branch_of_;  // the branch of each row in the split being made
  std::vector<double> weight_;            // of each row in the node being worked on
  std::vector<double> xlogx_;
  // Working space for the split searches, kept between calls to spare allocations; each search
  // resets what it uses.
  std::vector<double> table_, left_, right_;
  Tree tree_;
  // The second result of grow, valid for the call that returned last.
  double subtree_errors_ = 0;
  double placed_ = 0;
  std::size_t leaves_since_report_ = 0;
};

// The normal deviate z that is passed with probability `confidence`.
double deviate(double confidence) {
  // Bisection: half of erfc(z / sqrt 2) is the chance of passing z and falls as z rises, so a
  // chance still too large moves the lower end up. A confidence of 0.25 gives about 0.674.
  double low = 0;
  double high = 10;
  for (int i = 0; i < 100; ++i) {
    const double mid = (low + high) / 2;
    (0.5 * std::erfc(mid / std::sqrt(2.0)) > confidence ? low : high) = mid;
  }
  return (low + high) / 2;
}

}  // namespace

std::string Threshold::text() const {
  // Adding 1 before the sign is turned and again after it keeps the lowest 64-bit value from
  // overflowing. The sign is written apart because the whole part can be 0: -5 hundredths become
  // "-0.05".
  const bool negative = hundredths < 0;
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(hundredths + 1)) + 1
                                           : static_cast<std::uint64_t>(hundredths);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

// A pessimistic count of the errors to expect on new rows, not a rate, so the estimates of several
// leaves can be added and compared with that of their parent.
double estimated_errors(double weight, double errors, double confidence) {
  if (weight <= 0) return 0;
  if (confidence >= 1) return errors;
  // With no errors seen, the error rate p at which a clean run has the chance (1 - p)^weight =
  // confidence. Weight 6 and confidence 0.25 give 6 * (1 - 0.794) = 1.24.
  const double none = weight * (1 - std::pow(confidence, 1 / weight));
  if (errors < 1e-6) return none;
  // Fractional weights allow part of an error, so the estimate runs in a straight line from that
  // for none to that for one. The call with 1.0 skips this branch, so it goes no deeper.
  if (errors < 0.9999) {
    const double one = estimated_errors(weight, 1.0, confidence) - 1.0;
    return errors + none + errors * (one - none);
  }
  // Almost all of the weight is in error: two thirds of the rest is added. This also keeps e below
  // the weight, and so the square root's argument positive.
  if (errors + 0.5 >= weight) return errors + 0.67 * (weight - errors);
  // The upper confidence limit of a binomial rate by the normal approximation, with half an error
  // added for continuity.
  const double z = deviate(confidence);
  const double z2 = z * z;
  const double e = errors + 0.5;
  const double upper =
      (e + z2 / 2 + std::sqrt(z2 * (e * (1 - e / weight) + z2 / 4))) / (weight + z2);
  return weight * upper;
}

// Rows may be a selection from the table, and each starts with weight 1. Without any rows the tree
// is one leaf that concludes the first result value.
Tree learn_tree(const Examples& examples, const std::vector<std::uint32_t>& rows,
                const LearnOptions& options, const LearnProgress& progress) {
  Learner learner(examples, options, progress, static_cast<double>(rows.size()));
  Part root = learner.root_part(rows);
  learner.grow(root, 0, std::vector<bool>(examples.factors.size(), false), 0);
  return learner.take_tree();
}

std::vector<std::size_t> leaf_results(const TreeNode& leaf) {
  std::vector<std::size_t> results;
  for (std::size_t c = 0; c < leaf.counts.size(); ++c)
    if (leaf.counts[c] > 1e-9) results.push_back(c);
  std::stable_sort(results.begin(), results.end(),
                   [&](std::size_t a, std::size_t b) { return leaf.counts[a] > leaf.counts[b]; });
  // The conclusion first (ties of weight go to the earlier value).
  const auto at = std::find(results.begin(), results.end(), leaf.conclusion);
  // A leaf without examples has no results of its own and lists just the inherited conclusion.
  // Otherwise the conclusion moves to the front and the rest keep their order: 2, 0, 1 with
  // conclusion 0 becomes 0, 2, 1.
  if (at == results.end())
    results.insert(results.begin(), leaf.conclusion);
  else
    std::rotate(results.begin(), at, at + 1);
  return results;
}

// Follows one path from the root to a leaf. The answer counts result values from 0, one less than
// the codes in the table.
std::size_t conclude(const Tree& tree, const Examples& examples, std::size_t row) {
  const TreeNode* node = &tree.nodes[0];
  while (node->factor >= 0) {
    const Column& column = examples.factors[static_cast<std::size_t>(node->factor)];
    std::size_t branch = 0;
    bool known = true;
    if (column.numeric) {
      const double v = column.numbers[row];
      known = !std::isnan(v);
      branch = v < node->threshold.value() ? 0 : 1;
    } else {
      known = column.codes[row] != 0;
      branch = known ? column.codes[row] - 1u : 0;
    }
    if (!known) {
      for (std::size_t b = 1; b < node->children.size(); ++b)
        if (tree.nodes[node->children[b]].weight > tree.nodes[node->children[branch]].weight)
          branch = b;
    }
    node = &tree.nodes[node->children[branch]];
  }
  return node->conclusion;
}

// Walks with a stack of its own. Depth counts the questions on the longest path, so a tree of one
// leaf has depth 0.
TreeSize tree_size(const Tree& tree) {
  TreeSize size;
  std::vector<std::pair<std::uint32_t, std::size_t>> stack = {{0, 0}};
  while (!stack.empty()) {
    const auto [index, depth] = stack.back();
    stack.pop_back();
    const TreeNode& node = tree.nodes[index];
    if (node.factor < 0) {
      ++size.leaves;
      size.depth = std::max(size.depth, depth);
      continue;
    }
    ++size.questions;
    for (const auto child : node.children) stack.emplace_back(child, depth + 1);
  }
  return size;
}

// Returns how many rows were concluded correctly by a tree that had not seen them.
std::size_t cross_validate(const Examples& examples, std::size_t folds, const LearnOptions& options,
                           const LearnProgress& progress) {
  std::vector<std::uint32_t> order(examples.rows);
  std::iota(order.begin(), order.end(), 0u);
  // The fixed seed and the hand-written shuffle give the same folds on each run; the order
  // std::shuffle produces differs between libraries.
  std::mt19937 random(1);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random() % i]);
  std::size_t right = 0;
  for (std::size_t k = 0; k < folds; ++k) {
    std::vector<std::uint32_t> train;
    std::vector<std::uint32_t> test;
    // Each row is tested in exactly one fold: 10 rows in 3 folds give tests of 4, 3 and 3.
    for (std::size_t i = 0; i < order.size(); ++i)
      (i % folds == k ? test : train).push_back(order[i]);
    // With a single fold nothing is left to learn from, so its rows count as not right.
    if (train.empty()) continue;
    const LearnProgress fold_progress = [&](double share) {
      // Maps a fold's own share onto the whole run: half of the third of 10 folds is (2 + 0.5) /
      // 10 = 0.25.
      if (progress) progress((static_cast<double>(k) + share) / static_cast<double>(folds));
    };
    const Tree tree = learn_tree(examples, train, options, fold_progress);
    for (const auto r : test) right += conclude(tree, examples, r) == examples.result.codes[r] - 1u;
  }
  return right;
}

}  // namespace kbinduce
