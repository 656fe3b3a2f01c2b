/*
 * Builds the rule tree by recursive descent over the lines that the shared reader delivers.
 * read_node and read_branch call each other, one level deeper for each nested question, and share
 * one TreeReading that holds the reader's position, the growing tree and the result values already
 * looked up. The reader always stands on the next unread line, so the order of the calls is the
 * order of the file.
 */
#include "kbconsult/rule_tree.h"

#include "console/text.h"
#include "kbread/limits.h"
#include "kbread/name_map.h"
#include "kbread/rule_file.h"
#include "kbread/threshold.h"

namespace kbconsult {
namespace {

struct TreeReading {
  const kbread::MasterFile& master;
  console::Console& console;
  kbread::RuleReader reader;
  RuleTree tree;
  // The result values found so far, by name: a large tree concludes the
  // same few values at thousands of leaves.
  kbread::NameMap<int> results;
};

int read_node(TreeReading& r, int depth);

// branch-line = question-line node | result-line { continuation-line }
Branch read_branch(TreeReading& r, int depth) {
  Branch branch;
  branch.line = r.reader.line_number();
  if (r.reader.is_question_line()) {
    r.reader.parse_question(kbread::kQuestionStart);
    r.reader.open_node();
    branch.child = read_node(r, depth + 1);
    return branch;
  }
  // The body runs before the test, so a leaf has at least one value, which row_text relies on when
  // it takes the first number. Both lists grow together and share their indexes.
  do {
    const std::string_view value = r.reader.last_word();
    const int* known = r.results.find(value);
    int number = known != nullptr ? *known : 0;
    if (known == nullptr) {
      // A copy is passed, so the lookup cannot move the offset kept in the tree.
      long entry_offset = r.tree.result_entry_offset;
      number = kbread::find_value(r.master, r.console, r.tree.result_factor, value, entry_offset);
      r.results.insert(value, number);
    }
    branch.result_numbers.push_back(number);
    branch.results.emplace_back(value);
    r.reader.read_rule_line();
  } while (r.reader.is_continuation_line());
  return branch;
}

// node = branch-line (with a branch marker) | branch-line { branch-line }
// On entry the question of the node has just been opened.
int read_node(TreeReading& r, int depth) {
  r.reader.check_depth(depth);
  // Taken before any branch is read, because nested questions open records of their own and raise
  // the count.
  const int record = r.reader.node_count();
  const kbread::Question& question = r.reader.question();
  Node node;
  node.factor = question.factor;
  node.entry_offset = question.entry_offset;
  node.name = std::string(console::trim_trailing_blanks(question.name));
  node.is_choice = r.reader.node(record).is_choice;
  node.line = r.reader.line_number();
  const int branch_count = r.reader.node(record).branch_count;
  const int index = static_cast<int>(r.tree.nodes.size());
  // Stored before its children are read, so the root gets index 0, where write_vectors starts, and
  // a parent comes before its children.
  r.tree.nodes.push_back(std::move(node));

  r.reader.read_rule_line();
  // Collected outside the tree: reading a branch may append nodes and move the vector's storage,
  // so no reference into it may be held meanwhile.
  std::vector<Branch> branches;
  bool single = r.reader.is_branch_line();
  if (single) {
    branches.push_back(read_branch(r, depth));
  } else {
    std::string threshold;
    if (!r.tree.nodes[static_cast<std::size_t>(index)].is_choice) {
      threshold = kbread::threshold_text(r.reader.parse_threshold(kbread::kCThresholdLimits));
    }
    r.tree.nodes[static_cast<std::size_t>(index)].threshold_text = threshold;
    r.tree.nodes[static_cast<std::size_t>(index)].threshold = parse_decimal(threshold);
    for (int k = 1; k <= branch_count; ++k) branches.push_back(read_branch(r, depth));
  }
  Node& stored = r.tree.nodes[static_cast<std::size_t>(index)];
  stored.single = single;
  stored.branches = std::move(branches);
  return index;
}

}  // namespace

RuleTree read_rule_tree(const kbread::MasterFile& master, console::Console& console,
                        console::TextFileReader& rule_file) {
  TreeReading r{master, console, kbread::RuleReader(master, console, rule_file), {}, {}};
  r.reader.restart();
  // The result factor is the last one; its values are the conclusions.
  const long offset = master.entry_offset(master.result_factor);
  // Needed before the first node is read, since read_branch looks up each conclusion in this
  // factor.
  r.tree.result_factor = master.result_factor;
  r.tree.result_entry_offset = offset;
  r.tree.result_name = std::string(kbread::trim_name(master.name_at(offset)));
  // The extra read goes past the heading to the line of the root question.
  for (int i = 0; i < kbread::kHeadingLines + 1; ++i) r.reader.read_rule_line();
  r.reader.parse_question(kbread::kRootQuestionStart);
  r.reader.open_node();
  read_node(r, 1);
  // A member of a local is not moved implicitly on return; without the move the whole tree would
  // be copied.
  return std::move(r.tree);
}

}  // namespace kbconsult
