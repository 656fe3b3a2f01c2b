// A rule tree held in a few flat arrays, for comparing two large trees:
// a node is a factor and a run of branches, a branch a child node or a
// run of conclusions. Factors, values and conclusions are numbered in a
// Names table that two trees share, so that the comparison matches them by
// name without looking at a string.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"

namespace kbdiff {

// Names shared by the trees compared: factors by name, each factor's
// values by name, conclusions by name.
struct Names {
  std::vector<std::string> factors;
  std::vector<std::vector<std::string>> values;  // by factor id
  std::vector<std::string> results;
  int factor_id(const std::string& name);
  // The id of the factor's value of this name; `occurrence` counts the
  // values of the same name before it (two versions of a knowledge base
  // pair the first of a name with the first, the second with the second).
  int value_id(int factor, const std::string& name, int occurrence = 0);
  int result_id(const std::string& name);

 private:
  std::map<std::string, int> factor_ids_;
  std::vector<std::map<std::string, int>> value_ids_;
  std::map<std::string, int> result_ids_;
};

struct CompactTree {
  struct Node {
    int factor = 0;  // id in Names
    bool choice = false;
    bool single = false;
    int first_branch = 0;
    int branch_count = 0;
    int threshold = -1;  // index into thresholds, for a numeric test
  };
  // A branch: the number of its child node (0 or more), or a leaf (below
  // 0): ~(2 id) for a leaf with one conclusion, ~(2 at + 1) for one whose
  // conclusions are at results[at] (their count, then their ids).
  using Branch = std::int32_t;
  struct Conclusions {
    int count = 1;
    int one = 0;               // the id of a leaf's one conclusion
    const int* ids = nullptr;  // or of its conclusions
    int id(int i) const { return ids != nullptr ? ids[i] : one; }
  };
  static int child(Branch b) { return b >= 0 ? b : -1; }
  Conclusions conclusions(Branch leaf) const {
    const int code = ~leaf;
    if ((code & 1) == 0) return {1, code >> 1, nullptr};
    const int at = code >> 1;
    const int* run = at < base_results ? &base->results[static_cast<std::size_t>(at)]
                                       : &results[static_cast<std::size_t>(at - base_results)];
    return {run[0], 0, run + 1};
  }
  // Nodes and branches by number, whichever tree holds them.
  const Node& node(int i) const {
    return i < base_nodes ? base->nodes[static_cast<std::size_t>(i)]
                          : nodes[static_cast<std::size_t>(i - base_nodes)];
  }
  const Branch& branch(int i) const {
    return i < base_branches ? base->branches[static_cast<std::size_t>(i)]
                             : branches[static_cast<std::size_t>(i - base_branches)];
  }
  // The numbers the next node, branch and run of conclusions get.
  int node_end() const { return base_nodes + static_cast<int>(nodes.size()); }
  int branch_end() const { return base_branches + static_cast<int>(branches.size()); }
  int result_end() const { return base_results + static_cast<int>(results.size()); }
  // A tree read on from a copy of another's read begins with the other
  // tree's nodes, branches and conclusions: those numbered below base_*
  // are the base tree's (which outlives this one); the arrays hold the
  // rest, from those numbers on.
  const CompactTree* base = nullptr;
  int base_nodes = 0;
  int base_branches = 0;
  int base_results = 0;
  int root = 0;  // the root question's node
  std::vector<Node> nodes;
  std::vector<Branch> branches;
  std::vector<int> results;  // leaves' conclusions, where a leaf has more than one
  // The numbers read from the test lines; kbread::threshold_text gives the
  // text that answers are compared with.
  std::vector<double> thresholds;
  // By factor id: the value id of each of the factor's values (from 0), as
  // this knowledge base numbers them; and the branch of each value id.
  std::vector<std::vector<int>> value_of_branch;
  std::vector<std::vector<int>> branch_of_value;
  std::vector<bool> numeric;  // by factor id, as this knowledge base has it
};

// What two rule files have in common: each one's heading lines (which the
// tree does not depend on) and how many bytes follow them alike in both
// (kAllBytes: every byte to the end of both). Where nothing is known, the
// files have nothing in common from their first line on.
inline constexpr std::uint64_t kAllBytes = std::numeric_limits<std::uint64_t>::max();
struct CommonLines {
  int heading_lines = 0;          // 0, or the heading's 3 lines
  std::uint64_t old_heading = 0;  // their bytes in each file
  std::uint64_t new_heading = 0;
  std::uint64_t bytes = 0;
};

// Two trees read together. Where the knowledge bases have the same master
// file and their rule files go on with the same bytes after their heading
// lines, the new tree's start is the old tree's: the lines in common are
// read and checked once, and the nodes read from them alone are the same
// in both trees (under the same number), which a comparison need not look
// into.
struct TreePair {
  TreePair() = default;
  TreePair(const TreePair&) = delete;  // the new tree may refer to old_tree
  TreePair& operator=(const TreePair&) = delete;
  CompactTree old_tree;
  std::optional<CompactTree> new_tree;  // none: the same as the old tree
  // Nodes below shared_nodes that are not open are the same subtree in
  // both trees; open: the nodes whose lines go on past the bytes in common.
  int shared_nodes = 0;
  std::vector<int> open;
  // Every line after the headings is alike in both files, and the trees
  // were read without their branches (see read_tree_pair): they are one
  // tree, and no answer gets other conclusions.
  bool same = false;
  const CompactTree& newer() const { return new_tree ? *new_tree : old_tree; }
  bool same_subtree(int old_node, int new_node) const;
};

// Reads the old tree, then the new one: the new rule file is read from the
// first line that goes past the bytes in common, once the old tree is read
// whole; a fault of the files stops the run through the reader's error
// stop. `common`: what the rule files have in common; bytes above 0
// promise that the master files are the same bytes. `size_hint`: the
// old rule file's size (0 when unknown), from which the arrays reserve
// about what the tree takes instead of growing to it.
// `branches_when_same` false: where every byte after the headings is in
// common (kAllBytes), the old file is read and checked as ever but its
// branches and conclusions are not kept, and pair.same is set: the caller
// walks neither tree.
void read_tree_pair(TreePair& pair, console::Console& console, const kbread::MasterFile& old_master,
                    console::TextFileReader& old_rules, const kbread::MasterFile& new_master,
                    console::TextFileReader& new_rules, Names& names, const CommonLines& common,
                    std::uint64_t size_hint = 0, bool branches_when_same = true);

}  // namespace kbdiff
