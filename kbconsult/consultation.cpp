/*
 * Walks the rule tree from its root to a leaf, asking the answer source once per factor and
 * reusing that answer wherever the factor is tested again.
 */
#include "kbconsult/consultation.h"

#include <map>

namespace kbconsult {

std::size_t branch_for(const Node& node, const Answer& answer) {
  // The choice must be at least 1, as 0 would wrap to a huge index.
  if (node.is_choice) return static_cast<std::size_t>(answer.choice - 1);
  return node.threshold && compare(answer.number, *node.threshold) < 0 ? 0 : 1;
}

std::optional<Path> follow_path(const kbread::MasterFile& master, const RuleTree& tree,
                                const AnswerSource& answer) {
  Path path;
  std::map<int, std::size_t> asked;  // factor number: its place in path.asked
  const Node* node = &tree.nodes.front();
  for (;;) {
    auto known = asked.find(node->factor);
    if (known == asked.end()) {
      const Factor factor = factor_at(master, node->factor, node->entry_offset);
      auto given = answer(factor);
      if (!given) return std::nullopt;
      path.asked.emplace_back(factor, std::move(*given));
      // An index stays valid when the vector grows, unlike a pointer.
      known = asked.emplace(node->factor, path.asked.size() - 1).first;
    }
    const Branch& branch =
        node->single ? node->branches.front()
                     : node->branches[branch_for(*node, path.asked[known->second].second)];
    if (branch.child < 0) {
      // The leaf points into the tree, which must outlive the path.
      path.leaf = &branch;
      return path;
    }
    node = &tree.nodes[static_cast<std::size_t>(branch.child)];
  }
}

}  // namespace kbconsult
