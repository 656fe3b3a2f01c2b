// The rule tree of a knowledge-base description (see kb_builder.h), read
// as a tree for the tests that check generated code against it, so that
// they depend on neither the rule file nor a translator.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// One item of the tree: a question with its branches, or a leaf with its
// results.
struct TreeNode {
  std::string factor;  // as the description writes it; empty for a leaf
  bool numeric = false;
  bool single = false;  // a single-branch node (either marker)
  double threshold = 0;
  std::vector<std::unique_ptr<TreeNode>> branches;
  std::vector<std::string> results;  // a leaf's results, in order
};

// The tree section of a description: "? F", "? F < T", "? F single...",
// or results joined by " & ", each child two blanks deeper than its parent.
std::unique_ptr<TreeNode> read_tree(std::string_view description);

}  // namespace testkit
