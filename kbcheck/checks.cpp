#include "kbcheck/checks.h"

#include <algorithm>
#include <set>

#include "kbread/name_clash.h"

namespace kbcheck {
namespace {

using kbconsult::compare;
using kbconsult::Decimal;

// What the path so far knows of one factor's answer: a choice, or a
// number at or above `low` and below `high` (nullptr: no bound).
struct Known {
  bool asked = false;
  int choice = 0;  // 0: asked but not tested (a single-branch node)
  const Decimal* low = nullptr;
  const Decimal* high = nullptr;
  const std::string* low_text = nullptr;
  const std::string* high_text = nullptr;
};

struct Walk {
  const LoadedKb& kb;
  std::vector<Known> known;  // by factor number
  std::vector<Finding> findings;
  std::string rul;
  std::vector<std::vector<std::string>> values;  // by factor number, as met
};

void add(Walk& w, long line, const char* kind, std::string message) {
  w.findings.push_back({w.rul, line, kind, std::move(message)});
}

std::string branch_name(Walk& w, const kbconsult::Node& node, std::size_t k) {
  if (!node.is_choice) {
    return node.name + (k == 0 ? " < " : " >= ") + node.threshold_text;
  }
  const std::size_t f = static_cast<std::size_t>(node.factor);
  if (f >= w.values.size()) w.values.resize(f + 1);
  if (w.values[f].empty()) w.values[f] = value_names(w.kb.master, node.factor);
  const auto& values = w.values[f];
  return node.name + " IS " + (k < values.size() ? values[k] : "value " + std::to_string(k + 1));
}

// The conclusions of every reachable leaf below, when they are all the
// same; nullptr otherwise (or when none is reachable).
const std::vector<std::string>* walk_node(Walk& w, int index);

// Whether every reachable leaf below the branch concludes `same` (set from
// the first reachable leaf); `any` tells whether one was reached.
const std::vector<std::string>* walk_branch(Walk& w, const kbconsult::Branch& b, bool& constant,
                                            const std::vector<std::string>* same) {
  const std::vector<std::string>* here = b.child < 0 ? &b.results : walk_node(w, b.child);
  if (b.child >= 0 && here == nullptr) {
    // Either nothing is reachable below (already reported) or it varies.
    constant = false;
    return same;
  }
  if (same != nullptr && *same != *here) constant = false;
  return same != nullptr ? same : here;
}

const std::vector<std::string>* walk_node(Walk& w, int index) {
  const kbconsult::Node& node = w.kb.tree.nodes[static_cast<std::size_t>(index)];
  const std::size_t f = static_cast<std::size_t>(node.factor);
  if (f >= w.known.size()) w.known.resize(f + 1);
  const Known saved = w.known[f];
  const bool fresh = !saved.asked;
  const std::size_t findings_before = w.findings.size();
  bool constant = true;
  const std::vector<std::string>* same = nullptr;
  int reached = 0;

  if (node.single) {
    w.known[f].asked = true;
    same = walk_branch(w, node.branches.front(), constant, same);
    reached = 1;
  } else if (node.is_choice) {
    if (saved.asked && saved.choice != 0) {
      for (std::size_t k = 0; k < node.branches.size(); ++k) {
        if (static_cast<int>(k) + 1 == saved.choice) {
          same = walk_branch(w, node.branches[k], constant, same);
          ++reached;
        } else {
          add(w, node.branches[k].line, "unreachable branch",
              branch_name(w, node, k) + ": " + node.name + " is asked again on this path, " +
                  "and its first answer took another branch");
        }
      }
    } else {
      for (std::size_t k = 0; k < node.branches.size(); ++k) {
        w.known[f] = saved;
        w.known[f].asked = true;
        w.known[f].choice = static_cast<int>(k) + 1;
        same = walk_branch(w, node.branches[k], constant, same);
        ++reached;
      }
    }
  } else {
    const auto& threshold = w.kb.thresholds[static_cast<std::size_t>(index)];
    const auto equal = [&](const Decimal* bound) {
      return bound != nullptr && threshold && compare(*bound, *threshold) == 0;
    };
    if (equal(saved.low) || equal(saved.high)) {
      add(w, node.line, "thresholds that collapse",
          node.name + " is tested against " + node.threshold_text +
              " again on this path, so one side is empty");
    }
    for (std::size_t k = 0; k < node.branches.size() && k < 2; ++k) {
      Known next = saved;
      next.asked = true;
      if (threshold) {
        const Decimal* t = &*threshold;
        if (k == 0 && (next.high == nullptr || compare(*t, *next.high) < 0)) {
          next.high = t;
          next.high_text = &node.threshold_text;
        }
        if (k == 1 && (next.low == nullptr || compare(*t, *next.low) > 0)) {
          next.low = t;
          next.low_text = &node.threshold_text;
        }
      }
      if (next.low != nullptr && next.high != nullptr && compare(*next.low, *next.high) >= 0) {
        add(w, node.branches[k].line, "unreachable branch",
            branch_name(w, node, k) + ": no answer reaches it below " + node.name +
                " >= " + *next.low_text + " and " + node.name + " < " + *next.high_text);
        continue;
      }
      w.known[f] = next;
      same = walk_branch(w, node.branches[k], constant, same);
      ++reached;
    }
  }
  w.known[f] = saved;
  if (reached == 0 || !constant || same == nullptr) return nullptr;
  if (fresh && !node.single && reached > 1) {
    // Only the outermost question of a part that concludes alike.
    const auto inner = std::remove_if(
        w.findings.begin() + static_cast<std::ptrdiff_t>(findings_before), w.findings.end(),
        [](const Finding& x) { return x.kind == "redundant question"; });
    w.findings.erase(inner, w.findings.end());
    std::string shown;
    for (const std::string& r : *same) shown += (shown.empty() ? "" : " & ") + r;
    add(w, node.line, "redundant question",
        "every branch of the question on " + node.name + " concludes " + shown +
            ", so the question can be removed");
  }
  return same;
}

void check_master(const LoadedKb& kb, std::vector<Finding>& out) {
  const std::string kbm = kb.kbname + ".KBM";
  const auto master_finding = [&](const char* kind, std::string message) {
    out.push_back({kbm, 0, kind, std::move(message)});
  };
  const int result = kb.master.result_factor;
  std::vector<bool> asked(static_cast<std::size_t>(std::max(result, 0) + 1), false);
  std::vector<std::string> concluded;
  std::set<std::string> asked_names;
  for (const kbconsult::Node& node : kb.tree.nodes) {
    if (node.factor >= 0 && node.factor <= result) {
      asked[static_cast<std::size_t>(node.factor)] = true;
    }
    asked_names.insert(kb.master.name_at(node.entry_offset));
    for (const kbconsult::Branch& b : node.branches) {
      for (const std::string& r : b.results) concluded.push_back(r);
    }
  }
  for (int i = 0; i <= result; ++i) {
    const std::string name = factor_name(kb.master, i);
    const auto values = value_names(kb.master, i);
    if (i < result && !asked[static_cast<std::size_t>(i)]) {
      master_finding("never asked", "the factor " + name + " is asked by no question");
    }
    for (std::size_t a = 0; a < values.size(); ++a) {
      for (std::size_t b = a + 1; b < values.size(); ++b) {
        if (values[a] == values[b]) {
          master_finding("duplicate value", "the factor " + name + " has two values named " +
                                                values[a] + " (" + std::to_string(a + 1) + " and " +
                                                std::to_string(b + 1) + ")");
        }
      }
      if (i == result &&
          std::find(concluded.begin(), concluded.end(), values[a]) == concluded.end()) {
        master_finding("never concluded",
                       "the value " + values[a] + " of " + name + " is concluded by no leaf");
      }
    }
  }
  const std::string base = kb.kbname.substr(kb.kbname.find_last_of('/') + 1);
  for (const auto& [language, ignore_case] : {std::pair{"C", false}, std::pair{"Pascal", true}}) {
    if (const auto factor = kbread::factor_named_like(kb.master, base, ignore_case)) {
      master_finding("code that will not compile", std::string(language) + ": the knowledge base " +
                                                       base + " is named like its factor " +
                                                       *factor);
    }
  }
  const kbread::KbNames names =
      kbread::kb_names(kb.master, base, {asked_names.begin(), asked_names.end()});
  for (const std::string& clash : kbread::c_name_clashes(names, true)) {
    master_finding("code that will not compile", "C: " + clash);
  }
  for (const std::string& clash : kbread::pascal_name_clashes(names)) {
    master_finding("code that will not compile", "Pascal: " + clash);
  }
}

}  // namespace

std::vector<Finding> check_kb(const LoadedKb& kb) {
  Walk w{kb, {}, {}, kb.kbname + ".RUL", {}};
  if (!kb.tree.nodes.empty()) walk_node(w, 0);
  std::stable_sort(w.findings.begin(), w.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  check_master(kb, w.findings);
  return std::move(w.findings);
}

}  // namespace kbcheck
