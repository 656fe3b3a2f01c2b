#include "kbdiff/diff.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "kbcheck/reading.h"
#include "kbconsult/decimal.h"
#include "kbdiff/compact_tree.h"
#include "kbread/name_clash.h"
#include "kbread/translator_shell.h"

namespace kbdiff {
namespace {

using kbconsult::compare;
using kbconsult::Decimal;

// What the answers of a region have in common for one factor: a value
// (its id), or a number at or above `low` and below `high`.
struct Known {
  bool fixed = false;
  int choice = -1;
  const Decimal* low = nullptr;
  const Decimal* high = nullptr;
  const std::string* low_text = nullptr;
  const std::string* high_text = nullptr;
};

struct Walk {
  const Names& names;
  const CompactTree& old_tree;
  const CompactTree& new_tree;
  std::vector<Known> known;  // by factor id
  std::vector<int> order;    // factor ids in the order first fixed
  const CompactTree::Branch* old_leaf = nullptr;
  Difference out;
};

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : between) + item;
  return text;
}

std::vector<std::string> results_of(const Names& names, const CompactTree& tree,
                                    const CompactTree::Branch& leaf) {
  std::vector<std::string> out;
  for (int i = 0; i < leaf.result_count; ++i) {
    out.push_back(names.results[static_cast<std::size_t>(
        tree.results[static_cast<std::size_t>(leaf.first_result + i)])]);
  }
  return out;
}

void emit(Walk& w, const CompactTree::Branch& new_leaf) {
  Region region;
  for (const int id : w.order) {
    const Known& k = w.known[static_cast<std::size_t>(id)];
    const std::string& name = w.names.factors[static_cast<std::size_t>(id)];
    if (k.choice >= 0) {
      const std::string& value =
          w.names.values[static_cast<std::size_t>(id)][static_cast<std::size_t>(k.choice)];
      region.conditions.push_back(name + " IS " + value);
      region.example.push_back(name + "=" + value);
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
  region.old_results = results_of(w.names, w.old_tree, *w.old_leaf);
  region.new_results = results_of(w.names, w.new_tree, new_leaf);
  w.out.regions.push_back(std::move(region));
}

bool same_results(const Walk& w, const CompactTree::Branch& new_leaf) {
  const CompactTree::Branch& old_leaf = *w.old_leaf;
  if (old_leaf.result_count != new_leaf.result_count) return false;
  for (int i = 0; i < old_leaf.result_count; ++i) {
    if (w.old_tree.results[static_cast<std::size_t>(old_leaf.first_result + i)] !=
        w.new_tree.results[static_cast<std::size_t>(new_leaf.first_result + i)]) {
      return false;
    }
  }
  return true;
}

// Follows every branch of the tree that answers inside the region can
// take, narrowing the region; calls `at_leaf` with each leaf reached.
template <typename AtLeaf>
void walk(Walk& w, const CompactTree& tree, int index, const AtLeaf& at_leaf) {
  const CompactTree::Node& node = tree.nodes[static_cast<std::size_t>(index)];
  const auto go = [&](int k) {
    const CompactTree::Branch& b = tree.branches[static_cast<std::size_t>(node.first_branch + k)];
    if (b.child < 0) {
      at_leaf(b);
    } else {
      walk(w, tree, b.child, at_leaf);
    }
  };
  if (node.single) return go(0);
  const std::size_t id = static_cast<std::size_t>(node.factor);
  const Known saved = w.known[id];
  if (!saved.fixed) w.order.push_back(node.factor);
  Known& here = w.known[id];
  here.fixed = true;
  if (node.choice) {
    const auto& values = tree.value_of_branch[id];
    if (saved.low == nullptr && saved.high == nullptr) {
      if (saved.choice >= 0) {
        const auto& branch_of = tree.branch_of_value[id];
        const std::size_t v = static_cast<std::size_t>(saved.choice);
        if (v < branch_of.size() && branch_of[v] >= 0 && branch_of[v] < node.branch_count) {
          go(branch_of[v]);
        }
      } else {
        for (int k = 0; k < node.branch_count && static_cast<std::size_t>(k) < values.size(); ++k) {
          w.known[id].choice = values[static_cast<std::size_t>(k)];
          go(k);
        }
      }
    }
  } else if (saved.choice < 0) {
    if (node.threshold < 0) {
      if (node.branch_count > 1) go(1);
    } else {
      const Decimal* t = &tree.thresholds[static_cast<std::size_t>(node.threshold)];
      const std::string* text = &tree.threshold_texts[static_cast<std::size_t>(node.threshold)];
      for (int k = 0; k < node.branch_count && k < 2; ++k) {
        Known next = saved;
        next.fixed = true;
        if (k == 0 && (next.high == nullptr || compare(*t, *next.high) < 0)) {
          next.high = t;
          next.high_text = text;
        }
        if (k == 1 && (next.low == nullptr || compare(*t, *next.low) > 0)) {
          next.low = t;
          next.low_text = text;
        }
        if (next.low != nullptr && next.high != nullptr && compare(*next.low, *next.high) >= 0) {
          continue;
        }
        w.known[id] = next;
        go(k);
      }
    }
  }
  w.known[id] = saved;
  if (!saved.fixed) w.order.pop_back();
}

void list_changes(const kbread::MasterFile& old_master, const kbread::MasterFile& new_master,
                  std::vector<std::string>& changes) {
  const auto factors = [](const kbread::MasterFile& master) {
    std::map<std::string, std::vector<std::string>> out;
    for (int i = 0; i <= master.result_factor; ++i) {
      out.emplace(kbcheck::factor_name(master, i), kbcheck::value_names(master, i));
    }
    return out;
  };
  const auto old_factors = factors(old_master);
  const auto new_factors = factors(new_master);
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

// Regions with the same change whose conditions differ in the value of one
// choice factor alone become one ("history IS poor or none"). A region
// merged on one factor is merged further on that factor only, so that no
// merged region holds answers that neither held.
void merge_regions(std::vector<Region>& regions) {
  std::unordered_map<std::string, std::size_t> by_key;  // into kept
  std::vector<Region> kept;
  std::vector<std::vector<std::string>> keys_of;  // of each kept region
  for (Region& r : regions) {
    std::string change = joined(r.old_results, " & ") + "\x1f" + joined(r.new_results, " & ");
    const auto key = [&](std::size_t i) {
      std::string k = change;
      for (std::size_t j = 0; j < r.conditions.size(); ++j) {
        const std::string& c = r.conditions[j];
        k += "\x1f" + (j == i ? c.substr(0, c.find(" IS ") + 4) + "\x1e" : c);
      }
      return k;
    };
    bool merged = false;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < r.conditions.size() && !merged; ++i) {
      if (r.conditions[i].find(" IS ") == std::string::npos) continue;
      keys.push_back(key(i));
      const auto found = by_key.find(keys.back());
      if (found == by_key.end()) continue;
      Region& into = kept[found->second];
      const std::string& c = r.conditions[i];
      into.conditions[i] += " or " + c.substr(c.find(" IS ") + 4);
      // Its keys on the other factors no longer describe it.
      for (const std::string& other : keys_of[found->second]) {
        if (other != keys.back()) by_key.erase(other);
      }
      keys_of[found->second] = {keys.back()};
      merged = true;
    }
    if (merged) continue;
    for (const std::string& k : keys) by_key.emplace(k, kept.size());
    keys_of.push_back(std::move(keys));
    kept.push_back(std::move(r));
  }
  regions = std::move(kept);
}

}  // namespace

Difference diff_rules(console::Console& errors, const kbread::MasterFile& old_master,
                      console::TextFileReader& old_rules, const kbread::MasterFile& new_master,
                      console::TextFileReader& new_rules) {
  Names names;
  const CompactTree old_tree = read_compact_tree(old_master, errors, old_rules, names);
  const CompactTree new_tree = read_compact_tree(new_master, errors, new_rules, names, &old_tree);
  Walk w{names, old_tree, new_tree, std::vector<Known>(names.factors.size()), {}, nullptr, {}};
  list_changes(old_master, new_master, w.out.changes);
  walk(w, old_tree, 0, [&](const CompactTree::Branch& old_leaf) {
    w.old_leaf = &old_leaf;
    walk(w, new_tree, 0, [&](const CompactTree::Branch& new_leaf) {
      if (!same_results(w, new_leaf)) emit(w, new_leaf);
    });
  });
  merge_regions(w.out.regions);
  return std::move(w.out);
}

Difference diff_files(console::Console& errors, const std::string& old_kb,
                      const std::string& new_kb) {
  const kbread::MasterFile old_master = kbread::MasterFile::load(errors, old_kb + ".KBM");
  const auto old_rules = kbread::open_rule_file(errors, old_kb + ".RUL");
  const kbread::MasterFile new_master = kbread::MasterFile::load(errors, new_kb + ".KBM");
  const auto new_rules = kbread::open_rule_file(errors, new_kb + ".RUL");
  return diff_rules(errors, old_master, *old_rules, new_master, *new_rules);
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
