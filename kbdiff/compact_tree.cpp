#include "kbdiff/compact_tree.h"

#include "kbcheck/reading.h"
#include "kbread/limits.h"
#include "kbread/name_map.h"
#include "kbread/rule_file.h"
#include "kbread/threshold.h"

namespace kbdiff {

int Names::factor_id(const std::string& name) {
  const auto [at, added] = factor_ids_.emplace(name, static_cast<int>(factors.size()));
  if (added) {
    factors.push_back(name);
    values.emplace_back();
    value_ids_.emplace_back();
  }
  return at->second;
}

int Names::value_id(int factor, const std::string& name) {
  auto& ids = value_ids_[static_cast<std::size_t>(factor)];
  auto& list = values[static_cast<std::size_t>(factor)];
  const auto [at, added] = ids.emplace(name, static_cast<int>(list.size()));
  if (added) list.push_back(name);
  return at->second;
}

int Names::result_id(const std::string& name) {
  const auto [at, added] = result_ids_.emplace(name, static_cast<int>(results.size()));
  if (added) results.push_back(name);
  return at->second;
}

namespace {

struct Reading {
  Reading(const kbread::MasterFile& master, console::Console& console,
          console::TextFileReader& rules, Names& names)
      : master(master), console(console), reader(master, console, rules), names(names) {}
  const kbread::MasterFile& master;
  console::Console& console;
  kbread::RuleReader reader;
  Names& names;
  CompactTree tree;
  std::vector<int> factor_ids;   // by factor number; -1 not yet met
  kbread::NameMap<int> results;  // result ids by name
  int result_factor = 0;
  long result_entry = 0;
};

int factor_id(Reading& r, int factor) {
  const std::size_t f = static_cast<std::size_t>(factor);
  if (f >= r.factor_ids.size()) r.factor_ids.resize(f + 1, -1);
  if (r.factor_ids[f] >= 0) return r.factor_ids[f];
  const int id = r.names.factor_id(kbcheck::factor_name(r.master, factor));
  r.factor_ids[f] = id;
  const std::size_t i = static_cast<std::size_t>(id);
  if (i >= r.tree.value_of_branch.size()) {
    r.tree.value_of_branch.resize(i + 1);
    r.tree.branch_of_value.resize(i + 1);
    r.tree.numeric.resize(i + 1, false);
  }
  const auto values = kbcheck::value_names(r.master, factor);
  r.tree.numeric[i] = values.empty();
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int v = r.names.value_id(id, values[k]);
    r.tree.value_of_branch[i].push_back(v);
    auto& branch_of = r.tree.branch_of_value[i];
    if (static_cast<std::size_t>(v) >= branch_of.size()) branch_of.resize(v + 1, -1);
    if (branch_of[static_cast<std::size_t>(v)] < 0)
      branch_of[static_cast<std::size_t>(v)] = static_cast<int>(k);
  }
  return id;
}

int read_node(Reading& r, int depth);

// branch-line = question-line node | result-line { continuation-line }
void read_branch(Reading& r, int depth, int index) {
  if (r.reader.is_question_line()) {
    r.reader.parse_question(kbread::kQuestionStart);
    r.reader.open_node();
    const int child = read_node(r, depth + 1);
    r.tree.branches[static_cast<std::size_t>(index)].child = child;
    return;
  }
  const int first = static_cast<int>(r.tree.results.size());
  do {
    const std::string_view value = r.reader.last_word();
    const int* known = r.results.find(value);
    int id = known != nullptr ? *known : -1;
    if (known == nullptr) {
      long entry_offset = r.result_entry;
      kbread::find_value(r.master, r.console, r.result_factor, value, entry_offset);
      id = r.names.result_id(std::string(value));
      r.results.insert(value, id);
    }
    r.tree.results.push_back(id);
    r.reader.read_rule_line();
  } while (r.reader.is_continuation_line());
  CompactTree::Branch& b = r.tree.branches[static_cast<std::size_t>(index)];
  b.first_result = first;
  b.result_count = static_cast<int>(r.tree.results.size()) - first;
}

// node = branch-line (with a branch marker) | branch-line { branch-line }
int read_node(Reading& r, int depth) {
  r.reader.check_depth(depth);
  const int record = r.reader.node_count();
  CompactTree::Node node;
  node.factor = factor_id(r, r.reader.question().factor);
  node.choice = r.reader.node(record).is_choice;
  const int branch_count = r.reader.node(record).branch_count;
  r.reader.read_rule_line();
  node.single = r.reader.is_branch_line();
  if (!node.single && !node.choice) {
    const std::string text =
        kbread::threshold_text(r.reader.parse_threshold(kbread::kCThresholdLimits));
    if (const auto value = kbconsult::parse_decimal(text)) {
      node.threshold = static_cast<int>(r.tree.thresholds.size());
      r.tree.thresholds.push_back(*value);
      r.tree.threshold_texts.push_back(text);
    }
  }
  node.branch_count = node.single ? 1 : branch_count;
  node.first_branch = static_cast<int>(r.tree.branches.size());
  r.tree.branches.resize(r.tree.branches.size() + static_cast<std::size_t>(node.branch_count));
  const int index = static_cast<int>(r.tree.nodes.size());
  r.tree.nodes.push_back(node);
  for (int k = 0; k < node.branch_count; ++k) read_branch(r, depth, node.first_branch + k);
  return index;
}

}  // namespace

CompactTree read_compact_tree(const kbread::MasterFile& master, console::Console& console,
                              console::TextFileReader& rules, Names& names,
                              const CompactTree* like) {
  Reading r(master, console, rules, names);
  if (like != nullptr) {
    r.tree.nodes.reserve(like->nodes.size());
    r.tree.branches.reserve(like->branches.size());
    r.tree.results.reserve(like->results.size());
    r.tree.thresholds.reserve(like->thresholds.size());
    r.tree.threshold_texts.reserve(like->threshold_texts.size());
  }
  r.result_factor = master.result_factor;
  r.result_entry = master.entry_offset(master.result_factor);
  r.reader.restart();
  for (int i = 0; i < kbread::kHeadingLines + 1; ++i) r.reader.read_rule_line();
  r.reader.parse_question(kbread::kRootQuestionStart);
  r.reader.open_node();
  read_node(r, 1);
  return std::move(r.tree);
}

}  // namespace kbdiff
