// Explanations of a consultation, exact on the rule tree: why a question is
// asked (the path so far and the conclusions each answer still leads to),
// how the conclusions were reached, and why a value was not concluded (the
// fewest answers that would have to change for it, with the nearest answer
// that would do).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kbconsult/answers.h"
#include "kbconsult/rule_tree.h"

namespace kbconsult {

// One test passed on the path: the node, the answer that passed it and the
// branch taken.
struct Step {
  const Node* node = nullptr;
  Factor factor;
  Answer answer;
  bool given = false;  // given beforehand (--answer, --answers), not typed
  std::size_t branch = 0;
};

struct ExplainedPath {
  std::vector<Step> steps;       // in the order passed
  const Branch* leaf = nullptr;  // the result branch reached
};

// Answers a factor at `node` with the path so far; nothing ends the
// consultation. `given` is set when the answer was given beforehand.
using ExplainedSource = std::function<std::optional<Answer>(
    const Factor& factor, const Node& node, const std::vector<Step>& so_far, bool& given)>;

// Follows the tree as follow_path does, keeping each test passed.
std::optional<ExplainedPath> follow_explained(const kbread::MasterFile& master,
                                              const RuleTree& tree, const ExplainedSource& source);

// The test a step passed: "purpose IS car", "income 15000 < 20000.00", or
// "history poor (asked)" for a single-branch node.
std::string step_text(const kbread::MasterFile& master, const Step& step);

// The answer "why" at the question of `node`: the path so far, then each
// conclusion still possible and the answers to this question that lead to it.
std::vector<std::string> why_lines(const kbread::MasterFile& master, const RuleTree& tree,
                                   const Node& node, const std::vector<Step>& so_far);

// True for an answer "why" (any letter case) that is not a value's name.
bool asks_why(const kbread::MasterFile& master, const Factor& factor, std::string_view text);

// The path that led to the conclusions, one line a step.
std::vector<std::string> how_lines(const kbread::MasterFile& master, const ExplainedPath& path);

// One set of answers that would conclude the value: each change is
// "FACTOR=ANSWER" with what the consultation answered ("(now ...)") or
// "(not asked)".
struct WhyNot {
  std::vector<std::string> changes;
};

// The fewest changes for `value` to be concluded, every alternative of that
// size; nothing when no path concludes it. An empty change list when it is
// concluded already.
std::optional<std::vector<WhyNot>> why_not(const kbread::MasterFile& master, const RuleTree& tree,
                                           const ExplainedPath& path, const std::string& value);

// The lines of --why-not VALUE.
std::vector<std::string> why_not_lines(const kbread::MasterFile& master, const RuleTree& tree,
                                       const ExplainedPath& path, const std::string& value);

// The script form: the row of the consultation (exit status, conclusions,
// the answers in the order asked), then the field "path" and one field a
// step ending " (given)" or " (typed)", then for --why-not the field
// "why-not VALUE" and one field an alternative (its changes joined by ",").
std::string explained_row(const kbread::MasterFile& master, const RuleTree& tree,
                          const ExplainedPath& path, const std::optional<std::string>& why_not);

}  // namespace kbconsult
