// The rule tree of a knowledge-base description (see kb_builder.h), read
// as a tree for the tests that check generated code against it, so that
// they depend on neither the rule file nor a translator.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/kb_builder.h"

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

// A way down the tree to a leaf, and answers that lead a consultation
// there: each question's branch is demanded of its factor (a choice
// factor's value number; below a threshold, or at or above it), and every
// factor gets an answer that meets all of its demands on the way (below a
// threshold t: t - 1, or else the lowest bound; at or above: the bound
// itself). A factor left free answers 1 (choice) or 0 (numeric).
struct TreePath {
  std::string trace;                      // the branches taken, for messages
  std::map<std::string, double> answers;  // of every factor, by its name
  std::vector<std::string> asked;         // the factors in the order first asked
  const TreeNode* leaf = nullptr;
};

struct TreePaths {
  std::vector<TreePath> paths;  // one for each leaf that answers can reach
  int unreachable = 0;          // leaves whose demands contradict each other
};

// The paths of a tree of `kb`'s description; a question's factor is the
// factor of that name.
TreePaths tree_paths(const KbDescription& kb, const TreeNode& root);

// An answer as a consultation's input gives it ("2", "-4.5").
std::string answer_text(double answer);

// The answers of a path in the order the factors are first asked.
std::vector<std::string> asked_answers(const TreePath& path);

}  // namespace testkit
