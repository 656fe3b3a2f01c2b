// One consultation: the path through the rule tree that the answers choose,
// asking each factor the path needs once, as the compiled consultation does.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kbconsult/answers.h"
#include "kbconsult/rule_tree.h"

namespace kbconsult {

struct Path {
  std::vector<std::pair<Factor, Answer>> asked;  // in the order asked
  const Branch* leaf = nullptr;                  // the result branch reached
};

// Answers a factor that the path needs; nothing ends the consultation.
using AnswerSource = std::function<std::optional<Answer>(const Factor&)>;

// Follows the tree from its root. A factor is asked where a node on it is
// first met on the path (a single-branch node asks its factor too); a test
// takes the branch of the chosen value, or of the numeric answer against
// the threshold (below, or at or above). Nothing when an answer is missing.
std::optional<Path> follow_path(const kbread::MasterFile& master, const RuleTree& tree,
                                const AnswerSource& answer);

// The branch of a test node for an answer to its factor, from 0.
std::size_t branch_for(const Node& node, const Answer& answer);

}  // namespace kbconsult
