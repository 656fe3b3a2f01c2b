#include "kbcheck/checks.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "kbconsult/decimal.h"
#include "kbread/limits.h"
#include "kbread/name_clash.h"
#include "kbread/name_map.h"
#include "kbread/rule_file.h"
#include "kbread/threshold.h"
#include "kbread/translator_shell.h"

namespace kbcheck {
namespace {

using kbconsult::compare;
using kbconsult::Decimal;

// What the path so far knows of one factor's answer: a choice, or a
// number at or above `low` and below `high`.
struct Known {
  bool asked = false;
  int choice = 0;  // 0: asked but not tested (a single-branch node)
  std::optional<Decimal> low;
  std::optional<Decimal> high;
  std::string low_text;
  std::string high_text;
};

// What the leaves below a branch conclude, as far as answers reach them.
constexpr int kNoneReached = -2;
constexpr int kVaries = -1;

struct ResultsHash {
  std::size_t operator()(const std::vector<int>& v) const {
    std::size_t h = v.size();
    for (const int x : v) h = h * 1000003 ^ static_cast<std::size_t>(x);
    return h;
  }
};

struct Check {
  Check(const kbread::MasterFile& master, console::Console& console, console::TextFileReader& rules,
        std::string rul)
      : master(master), reader(master, console, rules), console(console), rul(std::move(rul)) {}

  const kbread::MasterFile& master;
  kbread::RuleReader reader;
  console::Console& console;
  std::string rul;
  std::vector<Finding> findings;
  std::vector<Known> known;                      // by factor number
  std::vector<std::vector<std::string>> values;  // by factor number, as met
  std::vector<bool> asked;                       // by factor number
  std::vector<bool> concluded;                   // by result value number
  int result_factor = 0;
  long result_entry = 0;
  kbread::NameMap<int> results;  // result values by name
  // Each distinct list of conclusions, numbered.
  std::unordered_map<std::vector<int>, int, ResultsHash> lists;
  std::vector<std::vector<int>> list_of;
  std::vector<int> leaf;
};

void add(Check& c, long line, const char* kind, std::string message) {
  c.findings.push_back({c.rul, line, kind, std::move(message)});
}

const std::vector<std::string>& values_of(Check& c, int factor) {
  const std::size_t f = static_cast<std::size_t>(factor);
  if (f >= c.values.size()) c.values.resize(f + 1);
  if (c.values[f].empty()) c.values[f] = value_names(c.master, factor);
  return c.values[f];
}

std::string branch_name(Check& c, int factor, const std::string& name, bool choice,
                        const std::string& threshold, std::size_t k) {
  if (!choice) return name + (k == 0 ? " < " : " >= ") + threshold;
  const auto& values = values_of(c, factor);
  return name + " IS " + (k < values.size() ? values[k] : "value " + std::to_string(k + 1));
}

int read_node(Check& c, int depth, bool reachable);

// branch-line = question-line node | result-line { continuation-line }
// Returns the list of the leaves' conclusions when they are all the same,
// kVaries, or kNoneReached.
int read_branch(Check& c, int depth, bool reachable) {
  if (c.reader.is_question_line()) {
    c.reader.parse_question(kbread::kQuestionStart);
    c.reader.open_node();
    return read_node(c, depth + 1, reachable);
  }
  c.leaf.clear();
  do {
    const std::string_view value = c.reader.last_word();
    const int* known = c.results.find(value);
    int number = known != nullptr ? *known : 0;
    if (known == nullptr) {
      long entry_offset = c.result_entry;
      number = kbread::find_value(c.master, c.console, c.result_factor, value, entry_offset);
      c.results.insert(value, number);
    }
    c.leaf.push_back(number);
    const std::size_t n = static_cast<std::size_t>(std::max(number, 0));
    if (n >= c.concluded.size()) c.concluded.resize(n + 1);
    c.concluded[n] = true;
    c.reader.read_rule_line();
  } while (c.reader.is_continuation_line());
  if (!reachable) return kNoneReached;
  // A lookup first: emplace would copy the leaf's list for every leaf.
  if (const auto at = c.lists.find(c.leaf); at != c.lists.end()) return at->second;
  const int number = static_cast<int>(c.list_of.size());
  c.lists.emplace(c.leaf, number);
  c.list_of.push_back(c.leaf);
  return number;
}

// node = branch-line (with a branch marker) | branch-line { branch-line }
// On entry the question of the node has just been opened.
int read_node(Check& c, int depth, bool reachable) {
  c.reader.check_depth(depth);
  const int record = c.reader.node_count();
  const kbread::Question& question = c.reader.question();
  const int factor = question.factor;
  const std::string name(kbread::trim_name(question.name));
  const bool choice = c.reader.node(record).is_choice;
  const int branch_count = c.reader.node(record).branch_count;
  const long line = c.reader.line_number();
  const std::size_t f = static_cast<std::size_t>(std::max(factor, 0));
  if (f >= c.known.size()) c.known.resize(f + 1);
  if (f >= c.asked.size()) c.asked.resize(f + 1);
  c.asked[f] = true;
  const Known saved = c.known[f];
  const std::size_t findings_before = c.findings.size();

  bool constant = true;
  int same = kNoneReached;
  int reached = 0;
  const auto take = [&](int below) {
    if (below == kVaries) constant = false;
    if (below < 0) return;
    if (same == kNoneReached) same = below;
    if (same != below) constant = false;
  };

  c.reader.read_rule_line();
  const bool single = c.reader.is_branch_line();
  if (single) {
    c.known[f].asked = true;
    take(read_branch(c, depth, reachable));
    reached = 1;
  } else if (choice) {
    for (int k = 0; k < branch_count; ++k) {
      const long branch_line = c.reader.line_number();
      bool open = reachable;
      if (saved.asked && saved.choice != 0 && saved.choice != k + 1) {
        if (reachable) {
          add(c, branch_line, "unreachable branch",
              branch_name(c, factor, name, true, "", static_cast<std::size_t>(k)) + ": " + name +
                  " is asked again on this path, and its first answer took another branch");
        }
        open = false;
      }
      c.known[f] = saved;
      c.known[f].asked = true;
      c.known[f].choice = k + 1;
      if (open) ++reached;
      take(read_branch(c, depth, open));
    }
  } else {
    const std::string threshold =
        kbread::threshold_text(c.reader.parse_threshold(kbread::kCThresholdLimits));
    const auto value = kbconsult::parse_decimal(threshold);
    const auto equal = [&](const std::optional<Decimal>& bound) {
      return bound && value && compare(*bound, *value) == 0;
    };
    if (reachable && (equal(saved.low) || equal(saved.high))) {
      add(c, line, "thresholds that collapse",
          name + " is tested against " + threshold + " again on this path, so one side is empty");
    }
    for (int k = 0; k < branch_count; ++k) {
      const long branch_line = c.reader.line_number();
      Known next = saved;
      next.asked = true;
      if (value && k == 0 && (!next.high || compare(*value, *next.high) < 0)) {
        next.high = value;
        next.high_text = threshold;
      }
      if (value && k == 1 && (!next.low || compare(*value, *next.low) > 0)) {
        next.low = value;
        next.low_text = threshold;
      }
      bool open = reachable;
      if (next.low && next.high && compare(*next.low, *next.high) >= 0) {
        if (reachable) {
          add(c, branch_line, "unreachable branch",
              branch_name(c, factor, name, false, threshold, static_cast<std::size_t>(k)) +
                  ": no answer reaches it below " + name + " >= " + next.low_text + " and " + name +
                  " < " + next.high_text);
        }
        open = false;
      }
      c.known[f] = std::move(next);
      if (open) ++reached;
      take(read_branch(c, depth, open));
    }
  }
  c.known[f] = saved;
  if (reached == 0) return kNoneReached;
  if (!constant) return kVaries;
  if (same == kNoneReached) return kNoneReached;
  if (!saved.asked && !single && reached > 1) {
    // Only the outermost question of a part that concludes alike.
    const auto inner = std::remove_if(
        c.findings.begin() + static_cast<std::ptrdiff_t>(findings_before), c.findings.end(),
        [](const Finding& x) { return x.kind == std::string_view("redundant question"); });
    c.findings.erase(inner, c.findings.end());
    const auto& names = values_of(c, c.result_factor);
    std::string shown;
    for (const int r : c.list_of[static_cast<std::size_t>(same)]) {
      const std::size_t n = static_cast<std::size_t>(r - 1);
      shown += (shown.empty() ? "" : " & ") + (n < names.size() ? names[n] : "no_data");
    }
    add(c, line, "redundant question",
        "every branch of the question on " + name + " concludes " + shown +
            ", so the question can be removed");
  }
  return same;
}

void check_master(const Check& c, const std::string& kbname, std::vector<Finding>& out) {
  const kbread::MasterFile& master = c.master;
  const std::string kbm = kbname + ".KBM";
  const auto master_finding = [&](const char* kind, std::string message) {
    out.push_back({kbm, 0, kind, std::move(message)});
  };
  const int result = master.result_factor;
  std::vector<std::string> asked_names;
  for (int i = 0; i <= result; ++i) {
    const std::string name = factor_name(master, i);
    const auto values = value_names(master, i);
    const bool asked = static_cast<std::size_t>(i) < c.asked.size() && c.asked[i];
    if (i < result && !asked) {
      master_finding("never asked", "the factor " + name + " is asked by no question");
    }
    if (asked) asked_names.push_back(master.name_at(master.entry_offset(i)));
    for (std::size_t a = 0; a < values.size(); ++a) {
      for (std::size_t b = a + 1; b < values.size(); ++b) {
        if (values[a] == values[b]) {
          master_finding("duplicate value", "the factor " + name + " has two values named " +
                                                values[a] + " (" + std::to_string(a + 1) + " and " +
                                                std::to_string(b + 1) + ")");
        }
      }
      const bool concluded = a + 1 < c.concluded.size() && c.concluded[a + 1];
      if (i == result && !concluded) {
        master_finding("never concluded",
                       "the value " + values[a] + " of " + name + " is concluded by no leaf");
      }
    }
  }
  const std::string base = kbname.substr(kbname.find_last_of('/') + 1);
  for (const auto& [language, ignore_case] : {std::pair{"C", false}, std::pair{"Pascal", true}}) {
    if (const auto factor = kbread::factor_named_like(master, base, ignore_case)) {
      master_finding("code that will not compile", std::string(language) + ": the knowledge base " +
                                                       base + " is named like its factor " +
                                                       *factor);
    }
  }
  const kbread::KbNames names = kbread::kb_names(master, base, asked_names);
  for (const std::string& clash : kbread::c_name_clashes(names, true)) {
    master_finding("code that will not compile", "C: " + clash);
  }
  for (const std::string& clash : kbread::pascal_name_clashes(names)) {
    master_finding("code that will not compile", "Pascal: " + clash);
  }
}

}  // namespace

std::vector<Finding> check_rules(console::Console& errors, const std::string& kbname,
                                 const kbread::MasterFile& master, console::TextFileReader& rules) {
  Check c(master, errors, rules, kbname + ".RUL");
  c.result_factor = master.result_factor;
  c.result_entry = master.entry_offset(master.result_factor);
  c.reader.restart();
  for (int i = 0; i < kbread::kHeadingLines + 1; ++i) c.reader.read_rule_line();
  c.reader.parse_question(kbread::kRootQuestionStart);
  c.reader.open_node();
  read_node(c, 1, true);
  std::stable_sort(c.findings.begin(), c.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  check_master(c, kbname, c.findings);
  return std::move(c.findings);
}

std::vector<Finding> check_kb(console::Console& errors, const std::string& kbname) {
  const kbread::MasterFile master = kbread::MasterFile::load(errors, kbname + ".KBM");
  const auto rules = kbread::open_rule_file(errors, kbname + ".RUL");
  return check_rules(errors, kbname, master, *rules);
}

}  // namespace kbcheck
