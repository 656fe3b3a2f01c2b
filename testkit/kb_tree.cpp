/*
 * Turns the tree section of a description into nodes, then finds for each leaf the answers that
 * lead to it. read_tree drops blank and comment lines and hands the rest to parse_node, which
 * recurses by indentation. tree_paths walks the nodes depth first, gathers demands per factor, and
 * settles the answers only at a leaf. The paths point into the tree, so the tree must outlive
 * them.
 */
#include "testkit/kb_tree.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

namespace testkit {
namespace {

using Items = std::vector<std::pair<std::size_t, std::string>>;  // indent, text

std::string trim(std::string_view s) {
  const auto begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(s.substr(begin, s.find_last_not_of(' ') - begin + 1));
}

// `at` is one cursor shared by the whole recursion: a call takes the item there, then its
// children, and leaves the cursor on the first item it did not take.
std::unique_ptr<TreeNode> parse_node(const Items& items, std::size_t& at) {
  auto node = std::make_unique<TreeNode>();
  const auto [indent, text] = items.at(at++);
  if (text.rfind("? ", 0) != 0) {
    std::string rest = text;
    for (std::size_t amp; (amp = rest.find(" & ")) != std::string::npos;
         rest = rest.substr(amp + 3)) {
      node->results.push_back(trim(rest.substr(0, amp)));
    }
    node->results.push_back(trim(rest));
    return node;
  }
  std::string question = text.substr(2);
  // "T < 5" gives factor T and threshold 5; std::stod throws if no number follows.
  if (const auto lt = question.find(" < "); lt != std::string::npos) {
    node->numeric = true;
    node->threshold = std::stod(question.substr(lt + 3));
    question.resize(lt);
  } else if (const auto single = question.find(" single"); single != std::string::npos) {
    node->single = true;
    question.resize(single);
  }
  node->factor = trim(question);
  // Only items exactly two blanks deeper are children; another depth ends the loop and is left to
  // the callers.
  while (at < items.size() && items[at].first == indent + 2) {
    node->branches.push_back(parse_node(items, at));
  }
  return node;
}

}  // namespace

std::unique_ptr<TreeNode> read_tree(std::string_view description) {
  Items items;
  std::istringstream lines{std::string(description)};
  bool in_tree = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "tree") {
      in_tree = true;
    } else if (in_tree && !trim(line).empty() && trim(line)[0] != ';') {
      const std::size_t indent = line.find_first_not_of(' ');
      items.emplace_back(indent, line.substr(indent));
    }
  }
  std::size_t at = 0;
  // Without any tree item the list is empty, and at() in parse_node throws std::out_of_range.
  return parse_node(items, at);
}

}  // namespace testkit

namespace testkit {
namespace {

// What the questions on a path demand of one factor.
struct Demand {
  std::optional<int> value;        // choice: this value number
  std::optional<double> at_least;  // numeric: >= this
  std::optional<double> below;     // numeric: < this
  bool contradictory = false;
};

class PathWalk {
 public:
  explicit PathWalk(const KbDescription& kb) : kb_(kb) {}

  // Demands and order come by value, so what one branch adds does not reach its siblings.
  void walk(const TreeNode& node, std::map<std::string, Demand> demands,
            std::vector<std::string> order, const std::string& trace) {
    if (node.factor.empty()) return leaf(node, demands, order, trace);
    if (std::find(order.begin(), order.end(), node.factor) == order.end())
      order.push_back(node.factor);
    for (std::size_t k = 0; k < node.branches.size(); ++k) {
      auto below = demands;
      Demand& d = below[node.factor];
      std::string step = node.factor;
      if (node.single) {
        step += " (any)";
      } else if (node.numeric) {
        // Branch 0 is the side below the threshold. A repeated question keeps the tighter bound: T
        // < 5 and then T < 2 leaves below 2.
        std::optional<double>& bound = k == 0 ? d.below : d.at_least;
        const double t = node.threshold;
        bound = !bound ? t : (k == 0 ? std::min(*bound, t) : std::max(*bound, t));
        step += (k == 0 ? " < " : " >= ") + answer_text(t);
      } else {
        const int value = static_cast<int>(k) + 1;
        // The flag has to stick, because the next line overwrites the value: 1, then 2, then 2
        // again is still a contradiction.
        if (d.value && *d.value != value) d.contradictory = true;
        d.value = value;
        step += " = " + std::to_string(value);
      }
      walk(*node.branches[k], below, order, trace + step + "; ");
    }
  }

  TreePaths paths;

 private:
  void leaf(const TreeNode& node, const std::map<std::string, Demand>& demands,
            const std::vector<std::string>& order, const std::string& trace) {
    TreePath path{trace, {}, order, &node};
    for (const auto& f : kb_.factors) {
      const auto found = demands.find(f.name);
      const Demand d = found == demands.end() ? Demand{} : found->second;
      // The range is half-open, so at least 5 and below 5 is already empty.
      if (d.contradictory || (d.at_least && d.below && *d.at_least >= *d.below)) {
        ++paths.unreachable;
        return;
      }
      double answer = f.values.empty() ? 0 : 1;
      // The order matters, as the last match wins: below 5 alone gives 4, but at least 4.5 and
      // below 5 must give 4.5.
      if (d.value) answer = *d.value;
      if (d.below) answer = *d.below - 1;
      if (d.at_least) answer = *d.at_least;
      path.answers[f.name] = answer;
    }
    paths.paths.push_back(std::move(path));
  }

  const KbDescription& kb_;
};

}  // namespace

TreePaths tree_paths(const KbDescription& kb, const TreeNode& root) {
  PathWalk walk(kb);
  walk.walk(root, {}, {}, "");
  return std::move(walk.paths);
}

std::string answer_text(double answer) {
  std::ostringstream text;
  text << answer;
  return text.str();
}

// at() throws if an asked factor is not among the knowledge base's factors.
std::vector<std::string> asked_answers(const TreePath& path) {
  std::vector<std::string> answers;
  for (const std::string& name : path.asked) answers.push_back(answer_text(path.answers.at(name)));
  return answers;
}

}  // namespace testkit
