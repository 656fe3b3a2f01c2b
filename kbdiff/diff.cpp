#include "kbdiff/diff.h"

#include <algorithm>
#include <map>

#include "kbconsult/decimal.h"
#include "kbread/name_clash.h"

namespace kbdiff {
namespace {

using kbconsult::compare;
using kbconsult::Decimal;

// What the answers of a region have in common for one factor.
struct Known {
  std::string choice;             // a choice factor's value; empty: not fixed
  const Decimal* low = nullptr;   // at or above
  const Decimal* high = nullptr;  // below
  const std::string* low_text = nullptr;
  const std::string* high_text = nullptr;
};

struct Walk {
  const kbcheck::LoadedKb& old_kb;
  const kbcheck::LoadedKb& new_kb;
  std::vector<std::vector<std::string>> old_values;  // by factor number
  std::vector<std::vector<std::string>> new_values;
  std::map<std::string, Known> known;  // by factor name
  std::vector<std::string> order;      // factor names in the order first fixed
  const std::vector<std::string>* old_results = nullptr;
  Difference out;
};

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

void emit(Walk& w, const std::vector<std::string>& new_results) {
  Region region;
  for (const std::string& name : w.order) {
    const Known& k = w.known[name];
    if (!k.choice.empty()) {
      region.conditions.push_back(name + " IS " + k.choice);
      region.example.push_back(name + "=" + k.choice);
      continue;
    }
    if (k.low != nullptr) region.conditions.push_back(name + " >= " + *k.low_text);
    if (k.high != nullptr) region.conditions.push_back(name + " < " + *k.high_text);
    std::string example = "0";
    if (k.low != nullptr) {
      example = *k.low_text;
    } else if (k.high != nullptr) {
      if (const auto h = kbconsult::parse_hundredths(*k.high_text)) {
        example = kbconsult::hundredths_text(kbconsult::step(*h, false));
      }
    }
    if (k.low != nullptr || k.high != nullptr) region.example.push_back(name + "=" + example);
  }
  region.old_results = *w.old_results;
  region.new_results = new_results;
  w.out.regions.push_back(std::move(region));
}

using LeafAction = void (*)(Walk&, const std::vector<std::string>&);

// Follows every branch of the tree that answers inside the region can
// take, narrowing the region; calls `at_leaf` with each leaf's results.
void walk(Walk& w, const kbcheck::LoadedKb& kb, const std::vector<std::vector<std::string>>& values,
          int index, LeafAction at_leaf) {
  const kbconsult::Node& node = kb.tree.nodes[static_cast<std::size_t>(index)];
  const auto go = [&](const kbconsult::Branch& b) {
    if (b.child < 0) {
      at_leaf(w, b.results);
    } else {
      walk(w, kb, values, b.child, at_leaf);
    }
  };
  if (node.single) return go(node.branches.front());
  const bool fresh = !w.known.contains(node.name);
  if (fresh) w.order.push_back(node.name);
  const Known saved = w.known[node.name];
  if (node.is_choice) {
    const auto& names = values[static_cast<std::size_t>(node.factor)];
    for (std::size_t k = 0; k < node.branches.size() && k < names.size(); ++k) {
      if (!saved.choice.empty() && saved.choice != names[k]) continue;
      if (saved.low != nullptr || saved.high != nullptr) continue;
      w.known[node.name].choice = names[k];
      go(node.branches[k]);
    }
  } else if (const auto& t = kb.thresholds[static_cast<std::size_t>(index)];
             t && saved.choice.empty()) {
    for (std::size_t k = 0; k < node.branches.size() && k < 2; ++k) {
      Known next = saved;
      if (k == 0 && (next.high == nullptr || compare(*t, *next.high) < 0)) {
        next.high = &*t;
        next.high_text = &node.threshold_text;
      }
      if (k == 1 && (next.low == nullptr || compare(*t, *next.low) > 0)) {
        next.low = &*t;
        next.low_text = &node.threshold_text;
      }
      if (next.low != nullptr && next.high != nullptr && compare(*next.low, *next.high) >= 0) {
        continue;
      }
      w.known[node.name] = next;
      go(node.branches[k]);
    }
  }
  w.known[node.name] = saved;
  if (fresh) {
    w.known.erase(node.name);
    w.order.pop_back();
  }
}

void compare_leaf(Walk& w, const std::vector<std::string>& new_results) {
  if (new_results != *w.old_results) emit(w, new_results);
}

void old_leaf(Walk& w, const std::vector<std::string>& old_results) {
  w.old_results = &old_results;
  if (!w.new_kb.tree.nodes.empty()) walk(w, w.new_kb, w.new_values, 0, compare_leaf);
}

std::vector<std::vector<std::string>> all_values(const kbcheck::LoadedKb& kb) {
  std::vector<std::vector<std::string>> values;
  int bound = kb.master.result_factor + 1;
  for (const kbconsult::Node& node : kb.tree.nodes) bound = std::max(bound, node.factor + 1);
  for (int i = 0; i < bound; ++i) values.push_back(kbcheck::value_names(kb.master, i));
  return values;
}

void list_changes(const kbcheck::LoadedKb& old_kb, const kbcheck::LoadedKb& new_kb,
                  std::vector<std::string>& changes) {
  const auto factors = [](const kbcheck::LoadedKb& kb) {
    std::map<std::string, std::vector<std::string>> out;
    for (int i = 0; i <= kb.master.result_factor; ++i) {
      out.emplace(kbcheck::factor_name(kb.master, i), kbcheck::value_names(kb.master, i));
    }
    return out;
  };
  const auto old_factors = factors(old_kb);
  const auto new_factors = factors(new_kb);
  for (const auto& [name, values] : old_factors) {
    const auto other = new_factors.find(name);
    if (other == new_factors.end()) {
      changes.push_back("factor removed: " + name);
      continue;
    }
    for (const std::string& v : values) {
      if (std::find(other->second.begin(), other->second.end(), v) == other->second.end()) {
        changes.push_back("value removed: " + name + " = " + v);
      }
    }
    for (const std::string& v : other->second) {
      if (std::find(values.begin(), values.end(), v) == values.end()) {
        changes.push_back("value added: " + name + " = " + v);
      }
    }
  }
  for (const auto& [name, values] : new_factors) {
    if (!old_factors.contains(name)) changes.push_back("factor added: " + name);
  }
}

}  // namespace

Difference diff_kbs(const kbcheck::LoadedKb& old_kb, const kbcheck::LoadedKb& new_kb) {
  Walk w{old_kb, new_kb, all_values(old_kb), all_values(new_kb), {}, {}, nullptr, {}};
  list_changes(old_kb, new_kb, w.out.changes);
  if (!old_kb.tree.nodes.empty()) walk(w, old_kb, w.old_values, 0, old_leaf);
  return std::move(w.out);
}

std::vector<std::string> report_lines(const Difference& d, bool json) {
  std::vector<std::string> lines;
  if (!json) {
    for (const std::string& change : d.changes) lines.push_back(kbread::printable(change));
    for (const Region& r : d.regions) {
      lines.push_back(kbread::printable(
          (r.conditions.empty() ? std::string("every answer") : joined(r.conditions, ", ")) +
          ": for example " + (r.example.empty() ? "any answers" : joined(r.example, " ")) + ": " +
          joined(r.old_results, " & ") + " becomes " + joined(r.new_results, " & ")));
    }
    return lines;
  }
  const auto array = [](const std::vector<std::string>& items) {
    std::string text = "[";
    for (const std::string& item : items) {
      text += (text.size() > 1 ? ", " : "") + kbcheck::json_string(item);
    }
    return text + "]";
  };
  lines.emplace_back("{");
  lines.push_back("  \"changes\": " + array(d.changes) + ",");
  lines.emplace_back("  \"regions\": [");
  for (std::size_t i = 0; i < d.regions.size(); ++i) {
    const Region& r = d.regions[i];
    lines.push_back("    {\"conditions\": " + array(r.conditions) +
                    ", \"example\": " + array(r.example) + ", \"old\": " + array(r.old_results) +
                    ", \"new\": " + array(r.new_results) + "}" +
                    (i + 1 < d.regions.size() ? "," : ""));
  }
  lines.emplace_back("  ]");
  lines.emplace_back("}");
  return lines;
}

}  // namespace kbdiff
