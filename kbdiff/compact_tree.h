// A rule tree held in a few flat arrays, for comparing two large trees:
// a node is a factor and a run of branches, a branch a child node or a
// run of conclusions. Factors, values and conclusions are numbered in a
// Names table that two trees share, so that the comparison matches them by
// name without looking at a string.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbconsult/decimal.h"
#include "kbread/master_file.h"

namespace kbdiff {

// Names shared by the trees compared: factors by name, each factor's
// values by name, conclusions by name.
struct Names {
  std::vector<std::string> factors;
  std::vector<std::vector<std::string>> values;  // by factor id
  std::vector<std::string> results;
  int factor_id(const std::string& name);
  int value_id(int factor, const std::string& name);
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
  struct Branch {
    int child = -1;  // the node of a question, or -1 for a leaf
    int first_result = 0;
    int result_count = 0;
  };
  std::vector<Node> nodes;  // nodes[0] is the root question
  std::vector<Branch> branches;
  std::vector<int> results;  // result ids
  std::vector<kbconsult::Decimal> thresholds;
  std::vector<std::string> threshold_texts;
  // By factor id: the value id of each of the factor's values (from 0), as
  // this knowledge base numbers them; and the branch of each value id.
  std::vector<std::vector<int>> value_of_branch;
  std::vector<std::vector<int>> branch_of_value;
  std::vector<bool> numeric;  // by factor id, as this knowledge base has it
};

// Reads the tree from the rule file at its first line; a fault of the
// files stops the run through the reader's error stop. With `like` (a tree
// read before, most often of a version of the same knowledge base), the
// arrays reserve its sizes at the start instead of growing to them.
CompactTree read_compact_tree(const kbread::MasterFile& master, console::Console& console,
                              console::TextFileReader& rules, Names& names,
                              const CompactTree* like = nullptr);

}  // namespace kbdiff
