#include "kbconsult/vectors.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

#include "kbconsult/consultation.h"
#include "kbread/names.h"

namespace kbconsult {
namespace {

// What a path to one leaf asks of each numeric factor: lo <= x < hi.
struct Bounds {
  std::optional<Decimal> lo;
  std::optional<Decimal> hi;
  std::string lo_text;
  std::string hi_text;
};

struct Step {
  std::size_t node;
  std::size_t branch;
};

// The row's answers: a choice factor's value number, or a number's text.
struct RowAnswers {
  std::map<int, int> choices;
  std::map<int, std::string> numbers;
};

struct VectorMaking {
  const kbread::MasterFile& master;
  const RuleTree& tree;
  std::vector<std::string> rows;
  std::set<std::string> seen;
};

std::string row_text(const Path& path) {
  const Branch& leaf = *path.leaf;
  std::string row = std::to_string(leaf.result_numbers.front()) + "\t";
  for (std::size_t i = 0; i < leaf.results.size(); ++i) {
    if (i > 0) row += ' ';
    row += shown_value(leaf.results[i]);
  }
  for (const auto& [factor, answer] : path.asked)
    (((row += '\t') += factor.name) += '=') += answer.text;
  return row;
}

void add_row(VectorMaking& v, const RowAnswers& given) {
  const auto path = follow_path(v.master, v.tree, [&](const Factor& factor) {
    Answer answer;
    if (factor.value_count > 0) {
      const auto choice = given.choices.find(factor.number);
      answer.choice = choice == given.choices.end() ? 1 : choice->second;
      answer.text = value_name(v.master, factor, answer.choice);
    } else {
      const auto number = given.numbers.find(factor.number);
      answer.text = number == given.numbers.end() ? "0" : number->second;
      answer.number = parse_decimal(answer.text).value_or(Decimal{});
    }
    return std::optional<Answer>(std::move(answer));
  });
  if (!path) return;
  std::string row = row_text(*path);
  if (v.seen.insert(row).second) v.rows.push_back(std::move(row));
}

// The rows of the leaf at the end of `steps`, if some answers reach it.
void add_leaf_rows(VectorMaking& v, const std::vector<Step>& steps) {
  RowAnswers base;
  std::map<int, Bounds> bounds;
  for (const Step& step : steps) {
    const Node& node = v.tree.nodes[step.node];
    if (node.single) continue;
    if (node.is_choice) {
      const int k = static_cast<int>(step.branch) + 1;
      const auto [at, fresh] = base.choices.emplace(node.factor, k);
      if (!fresh && at->second != k) return;  // a value the path has already ruled out
      continue;
    }
    const auto threshold = parse_decimal(node.threshold_text);
    if (!threshold) return;
    Bounds& b = bounds[node.factor];
    if (step.branch == 0 && (!b.hi || compare(*threshold, *b.hi) < 0)) {
      b.hi = threshold;
      b.hi_text = node.threshold_text;
    }
    if (step.branch == 1 && (!b.lo || compare(*threshold, *b.lo) > 0)) {
      b.lo = threshold;
      b.lo_text = node.threshold_text;
    }
  }
  for (const auto& [factor, b] : bounds) {
    if (b.lo && b.hi && compare(*b.lo, *b.hi) >= 0) return;  // no number is on both sides
    if (b.lo) {
      base.numbers[factor] = b.lo_text;
    } else if (const auto hi = parse_hundredths(b.hi_text)) {
      base.numbers[factor] = hundredths_text(step(*hi, false));
    }
  }
  add_row(v, base);
  for (const Step& s : steps) {
    const Node& node = v.tree.nodes[s.node];
    if (node.single || node.is_choice) continue;
    const auto threshold = parse_hundredths(node.threshold_text);
    if (!threshold) continue;
    for (const Hundredths& value : {*threshold, step(*threshold, false), step(*threshold, true)}) {
      RowAnswers row = base;
      row.numbers[node.factor] = hundredths_text(value);
      add_row(v, row);
    }
  }
}

}  // namespace

std::string shown_value(const std::string& value) {
  return std::string(kbread::without_hash(value));
}

std::vector<std::string> make_vectors(const kbread::MasterFile& master, const RuleTree& tree) {
  VectorMaking v{master, tree, {}, {}};
  // Depth first, branches in order, without recursion: a tree may be deep.
  std::vector<Step> steps{{0, 0}};
  while (!steps.empty()) {
    Step& top = steps.back();
    const Node& node = tree.nodes[top.node];
    if (top.branch >= node.branches.size()) {
      steps.pop_back();
      if (!steps.empty()) ++steps.back().branch;
      continue;
    }
    const Branch& branch = node.branches[top.branch];
    if (branch.child >= 0) {
      steps.push_back({static_cast<std::size_t>(branch.child), 0});
      continue;
    }
    add_leaf_rows(v, steps);
    ++top.branch;
  }
  return std::move(v.rows);
}

}  // namespace kbconsult
