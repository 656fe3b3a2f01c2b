/*
 * Runs a consultation that remembers each step, and explains it: why a question is asked, how a
 * conclusion was reached and what would have led to another one. follow_explained builds the path
 * of steps that the other functions read. For the why and why-not texts, each_leaf searches the
 * tree while take_branch narrows what is known of each factor and drops branches that contradict
 * it. Steps and leaves point into the rule tree, so the tree must outlive the path.
 */
#include "kbconsult/explanation.h"

#include <algorithm>
#include <map>
#include <set>

#include "kbconsult/consultation.h"
#include "kbconsult/vectors.h"

namespace kbconsult {
namespace {

// What the answers of a part of the tree have in common for one factor:
// a choice, an exact number, or a number at or above `low` and below
// `high`; `asked` also for a single-branch node.
struct Known {
  bool asked = false;
  int choice = 0;
  std::optional<Decimal> exact;
  std::optional<Decimal> low;
  std::optional<Decimal> high;
  // The bounds as the tree writes them, kept so that a suggested answer can be shown in the same
  // form.
  std::string low_text;
  std::string high_text;
};

using KnownMap = std::map<int, Known>;

// Narrows `known` by branch k of the node; false when no answer is left.
bool take_branch(const Node& node, const std::optional<Decimal>& threshold, std::size_t k,
                 Known& known) {
  // Set before any test, so a factor met at a single-branch node still counts as one that the path
  // needs.
  known.asked = true;
  if (node.single) return true;
  if (node.is_choice) {
    // An earlier node has already fixed the choice, so only the branch for that same value
    // remains.
    if (known.choice != 0) return known.choice == static_cast<int>(k) + 1;
    known.choice = static_cast<int>(k) + 1;
    return true;
  }
  // Without a threshold only the second branch can be taken, as in branch_for.
  if (!threshold) return k == 1;
  // An exact answer narrows no further; it either falls on this side of the threshold or rules the
  // branch out.
  if (known.exact) return (compare(*known.exact, *threshold) < 0) == (k == 0);
  // A bound is replaced only by a tighter one: after "< 5.00", a later "< 8.00" changes nothing,
  // while "< 3.00" does.
  if (k == 0 && (!known.high || compare(*threshold, *known.high) < 0)) {
    known.high = threshold;
    known.high_text = node.threshold_text;
  }
  if (k == 1 && (!known.low || compare(*threshold, *known.low) > 0)) {
    known.low = threshold;
    known.low_text = node.threshold_text;
  }
  // The low bound is included and the high one is not, so equal bounds leave no number: nothing is
  // both at least 5 and below 5.
  return !(known.low && known.high && compare(*known.low, *known.high) >= 0);
}

std::optional<Decimal> threshold_of(const Node& node) {
  return node.is_choice || node.single ? std::nullopt : parse_decimal(node.threshold_text);
}

// Calls `at_leaf` for every leaf below the branch that answers agreeing
// with `known` reach, with what they have in common.
template <typename AtLeaf>
void each_leaf(const RuleTree& tree, const Branch& branch, KnownMap& known, AtLeaf&& at_leaf) {
  if (branch.child < 0) return at_leaf(branch, known);
  const Node& node = tree.nodes[static_cast<std::size_t>(branch.child)];
  const auto threshold = threshold_of(node);
  const std::size_t count = node.single ? 1 : node.branches.size();
  for (std::size_t k = 0; k < count; ++k) {
    // Each branch narrows its own copy, so what one branch learns, or a failed attempt leaves
    // behind, does not reach its siblings. The lookup below adds an empty entry for a factor met
    // for the first time.
    KnownMap narrowed = known;
    if (take_branch(node, threshold, k, narrowed[node.factor])) {
      each_leaf(tree, node.branches[k], narrowed, at_leaf);
    }
  }
}

KnownMap known_from(const std::vector<Step>& steps) {
  KnownMap known;
  // A factor tested at several steps of a path has the same answer at each, so writing it again
  // changes nothing.
  for (const Step& s : steps) {
    Known& k = known[s.factor.number];
    k.asked = true;
    if (s.factor.value_count > 0) {
      k.choice = s.answer.choice;
    } else {
      k.exact = s.answer.number;
    }
  }
  return known;
}

std::string branch_text(const kbread::MasterFile& master, const Node& node, std::size_t k) {
  if (node.single) return "any answer";
  if (node.is_choice) {
    return node.name + " IS " +
           value_name(master, factor_at(master, node.factor, node.entry_offset),
                      static_cast<int>(k) + 1);
  }
  return node.name + (k == 0 ? " < " : " >= ") + node.threshold_text;
}

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

// An answer inside what `known` allows, for a factor not asked.
std::string example_answer(const kbread::MasterFile& master, const Factor& factor,
                           const Known& known) {
  if (factor.value_count > 0) {
    return known.choice != 0 ? value_name(master, factor, known.choice) : "any value";
  }
  // The low bound is itself an accepted answer. It is also below the high bound, if there is one,
  // since take_branch rejects an empty range.
  if (known.low) return known.low_text;
  if (known.high) {
    // The high bound is excluded, so the example lies one hundredth below it: "5.00" gives "4.99".
    const auto high = parse_hundredths(known.high_text);
    return high ? hundredths_text(step(*high, false)) : known.high_text;
  }
  return "any number";
}

// A step's answer as the knowledge base names it: a choice by its value.
std::string answer_text(const kbread::MasterFile& master, const Step& step) {
  // A choice answered as "2" or in another case is thus shown under its proper name.
  return step.factor.value_count > 0 ? value_name(master, step.factor, step.answer.choice)
                                     : step.answer.text;
}

}  // namespace

// Takes the same route as follow_path but records a step for every node passed, including those
// that test a factor already answered. Returns nothing as soon as the source gives no answer.
std::optional<ExplainedPath> follow_explained(const kbread::MasterFile& master,
                                              const RuleTree& tree, const ExplainedSource& source) {
  ExplainedPath path;
  std::map<int, std::pair<Answer, bool>> answered;  // by factor number; given
  const Node* node = &tree.nodes.front();
  for (;;) {
    const Factor factor = factor_at(master, node->factor, node->entry_offset);
    auto known = answered.find(node->factor);
    if (known == answered.end()) {
      // Starts as false, so an answer counts as typed unless the source marks it as given. The
      // mark is stored with the answer and repeated on later steps for that factor.
      bool given = false;
      // The source also receives the node and the steps so far, which are what why_lines needs to
      // explain the question.
      auto answer = source(factor, *node, path.steps, given);
      if (!answer) return std::nullopt;
      known = answered.emplace(node->factor, std::pair{std::move(*answer), given}).first;
    }
    const Answer& answer = known->second.first;
    const std::size_t k = node->single ? 0 : branch_for(*node, answer);
    path.steps.push_back({node, factor, answer, known->second.second, k});
    const Branch& branch = node->branches[k];
    if (branch.child < 0) {
      path.leaf = &branch;
      return path;
    }
    node = &tree.nodes[static_cast<std::size_t>(branch.child)];
  }
}

std::string step_text(const kbread::MasterFile& master, const Step& step) {
  const Node& node = *step.node;
  if (node.single) return node.name + " " + answer_text(master, step) + " (asked)";
  if (node.is_choice) return branch_text(master, node, step.branch);
  // Shows the typed number beside the threshold it was tested against, such as "AGE 42 >= 18.00".
  return node.name + " " + step.answer.text + (step.branch == 0 ? " < " : " >= ") +
         node.threshold_text;
}

// Tells a request for an explanation from an answer. Case and blanks are ignored, so " W hy"
// counts too.
bool asks_why(const kbread::MasterFile& master, const Factor& factor, std::string_view text) {
  std::string word;
  for (const char c : text) {
    if (c != ' ' && c != '\t') word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  if (word != "why") return false;
  // If the factor has a value named "why" in any case, the word has to remain usable as an answer.
  for (int k = 1; k <= factor.value_count; ++k) {
    std::string name = value_name(master, factor, k);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (name == "why") return false;
  }
  return true;
}

// Explains a question before it is answered: it lists the steps taken, then tries each branch of
// the node and collects the conclusions that can still be reached below it, given the earlier
// answers.
std::vector<std::string> why_lines(const kbread::MasterFile& master, const RuleTree& tree,
                                   const Node& node, const std::vector<Step>& so_far) {
  std::vector<std::string> lines;
  if (so_far.empty()) {
    lines.emplace_back("why: this is the first question");
  } else {
    lines.emplace_back("why: the path so far:");
    for (const Step& s : so_far) lines.push_back("  " + step_text(master, s));
  }
  // Each conclusion and the branches of this question that lead to it.
  std::map<int, std::pair<std::string, std::set<std::size_t>>> leads;
  // Starting from the answers so far leaves out leaves that they already exclude further down the
  // tree.
  const KnownMap known = known_from(so_far);
  const auto threshold = threshold_of(node);
  const std::size_t count = node.single ? 1 : node.branches.size();
  for (std::size_t k = 0; k < count; ++k) {
    KnownMap narrowed = known;
    // A branch that no remaining answer can take must not contribute conclusions.
    if (!take_branch(node, threshold, k, narrowed[node.factor])) continue;
    each_leaf(tree, node.branches[k], narrowed, [&](const Branch& leaf, const KnownMap&) {
      for (std::size_t i = 0; i < leaf.results.size(); ++i) {
        // Results and result numbers are read in parallel, so both lists must have the same order
        // and length. Keying by number merges a conclusion reached through many leaves, and the
        // set keeps each branch once.
        auto& entry = leads[leaf.result_numbers[i]];
        entry.first = shown_value(leaf.results[i]);
        entry.second.insert(k);
      }
    });
  }
  lines.emplace_back("conclusions still possible, and the answers to " + node.name +
                     " that lead to each:");
  for (const auto& [number, entry] : leads) {
    std::vector<std::string> answers;
    for (const std::size_t k : entry.second) answers.push_back(branch_text(master, node, k));
    // A conclusion found under every branch does not depend on this answer, so the branches are
    // not spelled out. A single-branch node already gets the same words from branch_text.
    lines.push_back(
        "  " + entry.first + ": " +
        (entry.second.size() == count && count > 1 ? "any answer" : joined(answers, " or ")));
  }
  return lines;
}

std::vector<std::string> how_lines(const kbread::MasterFile& master, const ExplainedPath& path) {
  std::vector<std::string> lines{"how it was concluded:"};
  for (const Step& s : path.steps) {
    lines.push_back("  " + step_text(master, s) + (s.given ? " (given)" : " (typed)"));
  }
  return lines;
}

// Finds the smallest sets of answer changes that would lead to the value, with every tie kept.
// Nothing means that no reachable leaf concludes it; one entry without changes means that the path
// already does.
std::optional<std::vector<WhyNot>> why_not(const kbread::MasterFile& master, const RuleTree& tree,
                                           const ExplainedPath& path, const std::string& value) {
  const auto concludes = [&](const Branch& leaf) {
    // The value may be written as the tree holds it or as shown_value displays it.
    return std::any_of(leaf.results.begin(), leaf.results.end(),
                       [&](const std::string& r) { return r == value || shown_value(r) == value; });
  };
  if (concludes(*path.leaf)) return std::vector<WhyNot>{WhyNot{}};
  std::map<int, const Step*> answered;
  // Keeps the first step for each factor, which is enough because its answer is the same at later
  // steps.
  for (const Step& s : path.steps) answered.emplace(s.factor.number, &s);

  std::optional<std::size_t> fewest;
  std::vector<WhyNot> best;
  const auto at_leaf = [&](const Branch& leaf, const KnownMap& known) {
    if (!concludes(leaf)) return;
    WhyNot alternative;
    // The map runs in order of factor number, so equal sets of changes come out as equal lists,
    // which the duplicate check below relies on.
    for (const auto& [number, k] : known) {
      const auto was = answered.find(number);
      if (was == answered.end()) {
        // Asked by this path only: it must be answered.
        const Node* on = nullptr;
        // The first node on the factor supplies its entry offset. One is found, because factors
        // enter the map only through nodes of the tree.
        for (const Node& n : tree.nodes) {
          if (n.factor == number) {
            on = &n;
            break;
          }
        }
        const Factor factor = factor_at(master, number, on->entry_offset);
        alternative.changes.push_back(factor.name + "=" + example_answer(master, factor, k) +
                                      " (not asked)");
        continue;
      }
      const Step& s = *was->second;
      std::string answer;
      if (s.factor.value_count > 0) {
        // A choice of 0 means that only single-branch nodes met the factor, so the present answer
        // will do.
        if (k.choice == 0 || k.choice == s.answer.choice) continue;
        answer = value_name(master, s.factor, k.choice);
      } else if (k.low && compare(s.answer.number, *k.low) < 0) {
        // The present number is too low, and the low bound is the smallest one accepted.
        answer = k.low_text;
      } else if (k.high && compare(s.answer.number, *k.high) >= 0) {
        // The present number is at or above the excluded bound, so the nearest fitting one is a
        // hundredth lower: with "5.00" and an answer of 7, the change reads "4.99 (now 7)".
        const auto high = parse_hundredths(k.high_text);
        answer = high ? hundredths_text(step(*high, false)) : k.high_text;
      } else {
        // The present number already fits the range, so it costs no change.
        continue;
      }
      alternative.changes.push_back(s.factor.name + "=" + answer + " (now " +
                                    answer_text(master, s) + ")");
    }
    const std::size_t size = alternative.changes.size();
    if (fewest && size > *fewest) return;
    // A smaller set discards all those collected before; one of equal size joins them.
    if (!fewest || size < *fewest) {
      fewest = size;
      best.clear();
    }
    // Different leaves can call for the same changes, which should be offered once.
    if (std::none_of(best.begin(), best.end(),
                     [&](const WhyNot& w) { return w.changes == alternative.changes; })) {
      best.push_back(std::move(alternative));
    }
  };
  const Node& root = tree.nodes.front();
  const auto threshold = threshold_of(root);
  // The root is expanded here because each_leaf starts from a branch. Unlike in why_lines, nothing
  // is known at the start, since any answer of the path may be changed.
  for (std::size_t k = 0; k < (root.single ? 1 : root.branches.size()); ++k) {
    KnownMap known;
    if (take_branch(root, threshold, k, known[root.factor])) {
      each_leaf(tree, root.branches[k], known, at_leaf);
    }
  }
  if (!fewest) return std::nullopt;
  return best;
}

std::vector<std::string> why_not_lines(const kbread::MasterFile& master, const RuleTree& tree,
                                       const ExplainedPath& path, const std::string& value) {
  const auto found = why_not(master, tree, path, value);
  if (!found) return {"why not " + value + ": no path concludes " + value};
  // A result from why_not holds at least one entry, so front() is valid here.
  if (found->front().changes.empty()) return {"why not " + value + ": " + value + " is concluded"};
  // All alternatives have the same number of changes, so the first one gives the count for the
  // heading.
  const std::size_t size = found->front().changes.size();
  std::string head = "why not " + value + ": " + std::to_string(size) +
                     (size == 1 ? " answer would have to change" : " answers would have to change");
  if (found->size() > 1) head += ", in any of " + std::to_string(found->size()) + " ways";
  std::vector<std::string> lines{head + ":"};
  for (const WhyNot& w : *found) lines.push_back("  " + joined(w.changes, ", "));
  return lines;
}

// Puts the whole explanation on one tab-separated line: the first result number, the results, the
// answers, the steps and, if a value is asked about, the why-not part.
std::string explained_row(const kbread::MasterFile& master, const RuleTree& tree,
                          const ExplainedPath& path, const std::optional<std::string>& value) {
  const Branch& leaf = *path.leaf;
  std::string row = std::to_string(leaf.result_numbers.front()) + "\t";
  std::vector<std::string> shown;
  for (const std::string& r : leaf.results) shown.push_back(shown_value(r));
  row += joined(shown, " ");
  std::set<int> listed;
  for (const Step& s : path.steps) {
    // Each factor's answer is listed once here, though the path part below repeats the factor at
    // every step that tests it.
    if (listed.insert(s.factor.number).second) {
      row += "\t" + s.factor.name + "=" + answer_text(master, s);
    }
  }
  row += "\tpath";
  for (const Step& s : path.steps) {
    row += "\t" + step_text(master, s) + (s.given ? " (given)" : " (typed)");
  }
  if (value) {
    row += "\twhy-not " + *value;
    const auto found = why_not(master, tree, path, *value);
    if (!found) {
      row += "\tnone";
    } else {
      // Each alternative fills one field. If the value is already concluded, there is one
      // alternative without changes, which leaves an empty field rather than "none".
      for (const WhyNot& w : *found) row += "\t" + joined(w.changes, ",");
    }
  }
  return row;
}

}  // namespace kbconsult
