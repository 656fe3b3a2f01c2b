#include "kbcheck/checks.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "kbcheck/result_cache.h"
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

// A threshold of a numeric question on the path: the bound it sets on its
// factor's answer, its text, and the text's number once a finding shows it.
struct Bound {
  std::optional<Decimal> value;  // none when the text is not a number
  std::string text;
  int text_id = -1;
};

// What the path so far knows of one factor's answer: a choice, or a
// number at or above `low` and below `high` (the bounds of questions
// above, which outlive this record).
struct Known {
  bool asked = false;
  int choice = 0;  // 0: asked but not tested (a single-branch node)
  Bound* low = nullptr;
  Bound* high = nullptr;
};

// What the leaves below a branch conclude, as far as answers reach them.
constexpr int kNoneReached = -2;
constexpr int kVaries = -1;

std::size_t list_hash(const std::vector<int>& list) {
  std::uint64_t h = list.size();
  for (const int x : list) h = (h ^ static_cast<std::uint32_t>(x)) * 0x9e3779b97f4a7c15u;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

struct Check {
  Check(const kbread::MasterFile& master, console::Console& console, console::TextFileReader& rules)
      : master(master), reader(master, console, rules), console(console) {}

  const kbread::MasterFile& master;
  kbread::RuleReader reader;
  console::Console& console;
  Findings found;
  std::vector<Known> known;     // by factor number
  std::vector<int> name_of;     // by factor number: its last name in found.texts.names
  std::vector<bool> asked;      // by factor number
  std::vector<bool> concluded;  // by result value number, marked as a name is first met
  long result_entry = 0;
  ResultCache cache;             // result values by name, in front of `results`
  kbread::NameMap<int> results;  // result values by name
  // Each distinct list of conclusions, numbered (found.results holds them):
  // lists of one value by the value's number, others by their hash in
  // `list_slots` (open addressing: a power of two of slots, at most half
  // used, each a list's number + 1, or 0).
  std::vector<int> single_list;  // by value number; -1 for none yet
  std::vector<int> list_slots;
  std::vector<int> leaf;  // the values of a leaf of more than one
};

void load_values(Check& c, int factor) {
  auto& values = c.found.texts.values;
  const std::size_t f = static_cast<std::size_t>(factor);
  if (f >= values.size()) values.resize(f + 1);
  if (values[f].empty()) values[f] = value_names(c.master, factor);
}

// The number of the name in found.texts.names, kept once for as long as
// the factor's questions give it alike.
int name_id(Check& c, std::size_t factor, std::string_view name) {
  if (factor >= c.name_of.size()) c.name_of.resize(factor + 1, -1);
  int& id = c.name_of[factor];
  auto& names = c.found.texts.names;
  if (id < 0 || names[static_cast<std::size_t>(id)] != name) {
    id = static_cast<int>(names.size());
    names.emplace_back(name);
    c.found.texts.factors.push_back(static_cast<int>(factor));
  }
  return id;
}

int text_id(Check& c, Bound& bound) {
  if (bound.text_id < 0) {
    bound.text_id = static_cast<int>(c.found.texts.thresholds.size());
    c.found.texts.thresholds.push_back(bound.text);
  }
  return bound.text_id;
}

int single_list_id(Check& c, int value) {
  const auto n = static_cast<std::size_t>(value);
  if (n >= c.single_list.size()) c.single_list.resize(n + 1, -1);
  if (c.single_list[n] < 0) {
    c.single_list[n] = static_cast<int>(c.found.results.size());
    c.found.results.push_back({value});
  }
  return c.single_list[n];
}

void place_list(std::vector<int>& slots, std::size_t hash, int id) {
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  while (slots[i] != 0) i = (i + 1) & mask;
  slots[i] = id + 1;
}

// The number of the list of conclusions in c.leaf.
int list_id(Check& c) {
  if (c.leaf.size() == 1 && c.leaf[0] >= 0) return single_list_id(c, c.leaf[0]);
  auto& lists = c.found.results;
  auto& slots = c.list_slots;
  if ((lists.size() + 1) * 2 > slots.size()) {
    const std::vector<int> old =
        std::exchange(slots, std::vector<int>(std::max<std::size_t>(16, slots.size() * 2)));
    for (const int id : old) {
      if (id != 0) place_list(slots, list_hash(lists[static_cast<std::size_t>(id - 1)]), id - 1);
    }
  }
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = list_hash(c.leaf) & mask;; i = (i + 1) & mask) {
    if (slots[i] == 0) break;
    if (lists[static_cast<std::size_t>(slots[i] - 1)] == c.leaf) return slots[i] - 1;
  }
  const int id = static_cast<int>(lists.size());
  lists.push_back(c.leaf);
  place_list(slots, list_hash(c.leaf), id);
  return id;
}

// The number of the result value that a leaf names, kept in the cache.
int result_number(Check& c, std::string_view value) {
  const int* known = c.results.find(value);
  int number = known != nullptr ? *known : 0;
  if (known == nullptr) {
    long entry_offset = c.result_entry;
    number = kbread::find_value(c.master, c.console, c.found.result_factor, value, entry_offset);
    c.results.insert(value, number);
  }
  // Every leaf that names it gets its number here first.
  const std::size_t n = static_cast<std::size_t>(std::max(number, 0));
  if (n >= c.concluded.size()) c.concluded.resize(n + 1);
  c.concluded[n] = true;
  c.cache.keep(value, number);
  return number;
}

// The number of the result value that the rule line ends with.
int leaf_value(Check& c) {
  const std::string_view value = c.reader.last_word();
  const int* cached = c.cache.find(value);
  return cached != nullptr ? *cached : result_number(c, value);
}

int read_node(Check& c, int depth, bool reachable);

// branch-line = question-line node | result-line { continuation-line }
// Returns the list of the leaves' conclusions when they are all the same,
// kVaries, or kNoneReached. `compared`: the question above still compares
// its branches' conclusions (it no longer does once two differ); a leaf it
// does not compare is read for its values alone, which gives kVaries.
int read_branch(Check& c, int depth, bool reachable, bool compared) {
  if (c.reader.is_question_line()) {
    c.reader.parse_question(kbread::kQuestionStart);
    return read_node(c, depth + 1, reachable);
  }
  // Most leaves conclude one value.
  const int first = leaf_value(c);
  c.reader.read_rule_line();
  if (!compared || !reachable) {
    while (c.reader.is_continuation_line()) {
      leaf_value(c);
      c.reader.read_rule_line();
    }
    return reachable ? kVaries : kNoneReached;
  }
  if (!c.reader.is_continuation_line()) {
    if (first >= 0) return single_list_id(c, first);
  }
  c.leaf.assign(1, first);
  while (c.reader.is_continuation_line()) {
    c.leaf.push_back(leaf_value(c));
    c.reader.read_rule_line();
  }
  return list_id(c);
}

// node = branch-line (with a branch marker) | branch-line { branch-line }
// On entry the question of the node has just been parsed.
int read_node(Check& c, int depth, bool reachable) {
  c.reader.check_depth(depth);
  const kbread::NodeRecord record = c.reader.question_record();
  const int factor = c.reader.question().factor;
  const bool choice = record.is_choice;
  const int branch_count = record.branch_count;
  const long line = c.reader.line_number();
  const std::size_t f = static_cast<std::size_t>(std::max(factor, 0));
  // The name's number, taken when a finding first shows it.
  int name_number = -1;
  const auto name = [&] {
    if (name_number < 0) name_number = name_id(c, f, kbread::trim_name(record.name));
    return name_number;
  };
  if (f >= c.known.size()) c.known.resize(f + 1);
  if (f >= c.asked.size()) c.asked.resize(f + 1);
  c.asked[f] = true;
  const Known saved = c.known[f];
  auto& findings = c.found.rules;
  const std::size_t findings_before = findings.size();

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
    take(read_branch(c, depth, reachable, constant));
    reached = 1;
  } else if (choice) {
    for (int k = 0; k < branch_count; ++k) {
      const long branch_line = c.reader.line_number();
      bool open = reachable;
      if (saved.asked && saved.choice != 0 && saved.choice != k + 1) {
        if (reachable) {
          load_values(c, factor);
          findings.emplace_back(branch_line, RuleKind::kAskedAgain, name(), k);
        }
        open = false;
      }
      c.known[f] = saved;
      c.known[f].asked = true;
      c.known[f].choice = k + 1;
      if (open) ++reached;
      take(read_branch(c, depth, open, constant));
    }
  } else {
    Bound bound;
    bound.text = kbread::threshold_text(c.reader.parse_threshold(kbread::kCThresholdLimits));
    bound.value = kbconsult::parse_decimal(bound.text);
    const auto& value = bound.value;
    const auto equal = [&](const Bound* other) {
      return other != nullptr && value && compare(*other->value, *value) == 0;
    };
    if (reachable && (equal(saved.low) || equal(saved.high))) {
      findings.emplace_back(line, RuleKind::kCollapse, name(), text_id(c, bound));
    }
    for (int k = 0; k < branch_count; ++k) {
      const long branch_line = c.reader.line_number();
      Known next = saved;
      next.asked = true;
      if (value && k == 0 && (next.high == nullptr || compare(*value, *next.high->value) < 0)) {
        next.high = &bound;
      }
      if (value && k == 1 && (next.low == nullptr || compare(*value, *next.low->value) > 0)) {
        next.low = &bound;
      }
      bool open = reachable;
      if (next.low != nullptr && next.high != nullptr &&
          compare(*next.low->value, *next.high->value) >= 0) {
        if (reachable) {
          auto& no_answers = c.found.no_answers;
          findings.emplace_back(branch_line, RuleKind::kNoAnswer, name(),
                                static_cast<int>(no_answers.size()));
          no_answers.push_back({.branch = k,
                                .threshold = text_id(c, bound),
                                .low = text_id(c, *next.low),
                                .high = text_id(c, *next.high)});
        }
        open = false;
      }
      c.known[f] = next;
      if (open) ++reached;
      take(read_branch(c, depth, open, constant));
    }
  }
  c.known[f] = saved;
  if (reached == 0) return kNoneReached;
  if (!constant) return kVaries;
  if (same == kNoneReached) return kNoneReached;
  if (!saved.asked && !single && reached > 1) {
    // Only the outermost question of a part that concludes alike.
    const auto below = static_cast<std::ptrdiff_t>(findings_before);
    findings.erase(
        std::remove_if(findings.begin() + below, findings.end(),
                       [](const RuleFinding& x) { return x.kind() == RuleKind::kRedundant; }),
        findings.end());
    load_values(c, c.found.result_factor);
    // In the order of the lines: after the findings at the question's line,
    // before those of the branches below it.
    const auto at = std::find_if(findings.begin() + below, findings.end(),
                                 [&](const RuleFinding& x) { return x.line() > line; });
    findings.insert(at, RuleFinding(line, RuleKind::kRedundant, name(), same));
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

Findings find_defects(console::Console& errors, const std::string& kbname,
                      const kbread::MasterFile& master, console::TextFileReader& rules) {
  Check c(master, errors, rules);
  c.found.rul = kbname + ".RUL";
  c.found.result_factor = master.result_factor;
  c.result_entry = master.entry_offset(master.result_factor);
  c.reader.restart();
  for (int i = 0; i < kbread::kHeadingLines + 1; ++i) c.reader.read_rule_line();
  c.reader.parse_question(kbread::kRootQuestionStart);
  read_node(c, 1, true);
  check_master(c, kbname, c.found.master);
  return std::move(c.found);
}

Findings find_defects(console::Console& errors, const std::string& kbname) {
  const kbread::MasterFile master = kbread::MasterFile::load(errors, kbname + ".KBM");
  const auto rules = kbread::open_rule_file(errors, kbname + ".RUL");
  return find_defects(errors, kbname, master, *rules);
}

std::vector<Finding> check_rules(console::Console& errors, const std::string& kbname,
                                 const kbread::MasterFile& master, console::TextFileReader& rules) {
  return finding_list(find_defects(errors, kbname, master, rules));
}

std::vector<Finding> check_kb(console::Console& errors, const std::string& kbname) {
  return finding_list(find_defects(errors, kbname));
}

}  // namespace kbcheck
