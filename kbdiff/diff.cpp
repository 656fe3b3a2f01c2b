#include "kbdiff/diff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "console/output_file.h"
#include "console/program_exit.h"
#include "kbcheck/reading.h"
#include "kbconsult/decimal.h"
#include "kbdiff/compact_tree.h"
#include "kbread/limits.h"
#include "kbread/name_clash.h"
#include "kbread/threshold.h"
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

// A numeric test's threshold as answers are compared with it: the number
// that its two-decimal text stands for, and the text; made when first
// needed (a walk looks at few of a large tree's thresholds).
struct Threshold {
  bool made = false;
  std::optional<Decimal> value;
  std::string text;
};

struct Side {
  explicit Side(const CompactTree& tree) : tree(tree) {}
  const CompactTree& tree;
  // By index in tree.thresholds, those made so far: a map rather than a
  // table of them all, which would take a page of memory for every few
  // dozen tests whether the walk looks at them or not. Its elements stay
  // where they are as it grows.
  std::unordered_map<int, Threshold> thresholds;
  const Threshold* threshold(int index) {
    if (index < 0) return nullptr;
    Threshold& t = thresholds[index];
    if (!t.made) {
      t.made = true;
      t.text = kbread::threshold_text(tree.thresholds[static_cast<std::size_t>(index)]);
      t.value = kbconsult::parse_decimal(t.text);
    }
    return t.value ? &t : nullptr;
  }
};

struct Walk {
  const Names& names;
  Side old_side;
  Side new_side;
  const TreePair& pair;
  bool joint;                // see Method
  bool skip_same;            // subtrees the same in both trees are passed over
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
  const CompactTree::Conclusions c = tree.conclusions(leaf);
  for (int i = 0; i < c.count; ++i) out.push_back(names.results[static_cast<std::size_t>(c.id(i))]);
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
  region.old_results = results_of(w.names, w.old_side.tree, *w.old_leaf);
  region.new_results = results_of(w.names, w.new_side.tree, new_leaf);
  w.out.regions.push_back(std::move(region));
}

bool same_results(const Walk& w, const CompactTree::Branch& new_leaf) {
  const CompactTree::Conclusions a = w.old_side.tree.conclusions(*w.old_leaf);
  const CompactTree::Conclusions b = w.new_side.tree.conclusions(new_leaf);
  if (a.count != b.count) return false;
  for (int i = 0; i < a.count; ++i) {
    if (a.id(i) != b.id(i)) return false;
  }
  return true;
}

void compare_leaves(Walk& w, const CompactTree::Branch& new_leaf) {
  if (!same_results(w, new_leaf)) emit(w, new_leaf);
}

// The region after a numeric test's branch k (0: below the threshold, 1:
// at or above it).
Known narrowed(const Known& saved, int k, const Decimal* t, const std::string* text) {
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
  return next;
}

bool empty(const Known& k) {
  return k.low != nullptr && k.high != nullptr && compare(*k.low, *k.high) >= 0;
}

// Calls go(branch) for every branch of the node that answers inside the
// region can take, with the region narrowed to that branch.
template <typename Go>
void branch_out(Walk& w, Side& side, const CompactTree::Node& node, const Go& go) {
  const CompactTree& tree = side.tree;
  const auto branch = [&](int k) -> const CompactTree::Branch& {
    return tree.branch(node.first_branch + k);
  };
  if (node.single) return go(branch(0));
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
          go(branch(branch_of[v]));
        }
      } else {
        for (int k = 0; k < node.branch_count && static_cast<std::size_t>(k) < values.size(); ++k) {
          w.known[id].choice = values[static_cast<std::size_t>(k)];
          go(branch(k));
        }
      }
    }
  } else if (saved.choice < 0) {
    const Threshold* t = side.threshold(node.threshold);
    if (t == nullptr) {
      if (node.branch_count > 1) go(branch(1));
    } else {
      for (int k = 0; k < node.branch_count && k < 2; ++k) {
        const Known next = narrowed(saved, k, &*t->value, &t->text);
        if (empty(next)) continue;
        w.known[id] = next;
        go(branch(k));
      }
    }
  }
  w.known[id] = saved;
  if (!saved.fixed) w.order.pop_back();
}

// Follows every branch of the new tree that answers inside the region can
// take, narrowing the region; calls `at_leaf` with each leaf reached.
template <typename AtLeaf>
void walk_new(Walk& w, int index, const AtLeaf& at_leaf) {
  const CompactTree::Node& node = w.new_side.tree.node(index);
  branch_out(w, w.new_side, node, [&](const CompactTree::Branch& b) {
    if (CompactTree::child(b) < 0) {
      at_leaf(b);
    } else {
      walk_new(w, CompactTree::child(b), at_leaf);
    }
  });
}

// Where the walk of the new tree from its root stands in the region: at a
// node, at a leaf, or nowhere (no answer inside the region reaches a leaf).
struct Place {
  int node = -1;
  const CompactTree::Branch* leaf = nullptr;
  bool nowhere() const { return node < 0 && leaf == nullptr; }
};

constexpr int kUndecided = -1;
constexpr int kNowhere = -2;

// The one branch of the new tree's node that the walk takes in the region
// without narrowing it (the region decides it, and stays so as it narrows);
// kNowhere when the walk takes none, kUndecided otherwise.
int decided_branch(Walk& w, const CompactTree::Node& node) {
  if (node.single) return 0;
  const Known& known = w.known[static_cast<std::size_t>(node.factor)];
  if (!known.fixed) return kUndecided;
  if (node.choice) {
    if (known.low != nullptr || known.high != nullptr) return kNowhere;
    if (known.choice < 0) return kUndecided;
    const auto& branch_of = w.new_side.tree.branch_of_value[static_cast<std::size_t>(node.factor)];
    const std::size_t v = static_cast<std::size_t>(known.choice);
    if (v < branch_of.size() && branch_of[v] >= 0 && branch_of[v] < node.branch_count) {
      return branch_of[v];
    }
    return kNowhere;
  }
  if (known.choice >= 0) return kNowhere;
  const Threshold* t = w.new_side.threshold(node.threshold);
  if (t == nullptr) return node.branch_count > 1 ? 1 : kNowhere;
  int taken = kNowhere;
  for (int k = 0; k < node.branch_count && k < 2; ++k) {
    const Known next = narrowed(known, k, &*t->value, &t->text);
    if (empty(next)) continue;
    if (taken != kNowhere || next.low != known.low || next.high != known.high) return kUndecided;
    taken = k;
  }
  return taken;
}

// The place reached from `at` through the nodes whose branch the region
// decides: the walk from the root reaches it with the same region.
Place settle(Walk& w, Place at) {
  const CompactTree& tree = w.new_side.tree;
  while (at.node >= 0) {
    const CompactTree::Node& node = tree.node(at.node);
    const int k = decided_branch(w, node);
    if (k == kUndecided) break;
    if (k == kNowhere) return {};
    const CompactTree::Branch& b = tree.branch(node.first_branch + k);
    at = CompactTree::child(b) >= 0 ? Place{b, nullptr} : Place{-1, &b};
  }
  return at;
}

// The old tree's node, with the new tree's walk at `at`: each pair of an
// old leaf and a new leaf whose paths meet is compared once. The plain
// form walks the new tree from its root at every old leaf.
void walk_old(Walk& w, int index, Place at) {
  if (at.nowhere()) return;
  if (w.skip_same && at.node >= 0 && w.pair.same_subtree(index, at.node)) return;
  const CompactTree::Node& node = w.old_side.tree.node(index);
  branch_out(w, w.old_side, node, [&](const CompactTree::Branch& b) {
    const Place next = w.joint ? settle(w, at) : at;
    if (CompactTree::child(b) >= 0) return walk_old(w, b, next);
    if (next.nowhere()) return;
    w.old_leaf = &b;
    if (next.leaf != nullptr) return compare_leaves(w, *next.leaf);
    walk_new(w, next.node,
             [&](const CompactTree::Branch& new_leaf) { compare_leaves(w, new_leaf); });
  });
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
                      console::TextFileReader& new_rules, const Method& method) {
  Names names;
  const CommonLines common = method.joint ? method.common : CommonLines{};
  auto pair = std::make_unique<TreePair>();
  read_tree_pair(*pair, errors, old_master, old_rules, new_master, new_rules, names, common,
                 method.size_hint, false);
  Walk w{names,
         Side(pair->old_tree),
         Side(pair->newer()),
         *pair,
         method.joint,
         method.joint,
         std::vector<Known>(names.factors.size()),
         {},
         nullptr,
         {}};
  list_changes(old_master, new_master, w.out.changes);
  if (!pair->same) {
    const Place new_root{pair->newer().root, nullptr};
    walk_old(w, pair->old_tree.root, w.joint ? settle(w, new_root) : new_root);
  }
  merge_regions(w.out.regions);
  return std::move(w.out);
}

std::uint64_t bytes_in_common(const std::string& first, const std::string& second,
                              std::uint64_t first_from, std::uint64_t second_from) {
  const auto first_identity = console::identity_of(first);
  const auto second_identity = console::identity_of(second);
  if (first_identity && second_identity && *first_identity == *second_identity &&
      first_from == second_from) {
    return kAllBytes;
  }
  const auto open = [](const std::string& path) {
    return std::unique_ptr<std::FILE, int (*)(std::FILE*)>(std::fopen(path.c_str(), "rb"),
                                                           std::fclose);
  };
  const auto a = open(first);
  const auto b = open(second);
  const auto seek = [](std::FILE* file, std::uint64_t offset) {
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<long>::max()) &&
           std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
  };
  if (!a || !b || !seek(a.get(), first_from) || !seek(b.get(), second_from)) return 0;
  constexpr std::size_t kBlock = console::TextFileReader::kBlockSize;
  std::vector<char> in_a(kBlock);
  std::vector<char> in_b(kBlock);
  std::uint64_t common = 0;
  for (;;) {
    const std::size_t got_a = std::fread(in_a.data(), 1, kBlock, a.get());
    const std::size_t got_b = std::fread(in_b.data(), 1, kBlock, b.get());
    const std::size_t n = std::min(got_a, got_b);
    if (std::memcmp(in_a.data(), in_b.data(), n) != 0) {
      const auto differ = std::mismatch(in_a.begin(), in_a.end(), in_b.begin());
      return common + static_cast<std::uint64_t>(differ.first - in_a.begin());
    }
    common += n;
    if (got_a != got_b) return common;
    if (got_a < kBlock) {
      return std::ferror(a.get()) != 0 || std::ferror(b.get()) != 0 ? common : kAllBytes;
    }
  }
}

CommonLines rules_in_common(const std::string& old_rules, const std::string& new_rules) {
  // The heading lines as the reader reads them: the lines after them are
  // where the trees begin.
  const auto heading = [](const std::string& path) -> std::optional<std::uint64_t> {
    const auto file = console::TextFileReader::open(path);
    if (!file) return std::nullopt;
    try {
      for (int i = 0; i < kbread::kHeadingLines; ++i) file->next_line(kbread::kMaxLineLength);
    } catch (const console::IoFailure&) {
      return std::nullopt;
    }
    return file->position();
  };
  const auto old_heading = heading(old_rules);
  const auto new_heading = heading(new_rules);
  if (!old_heading || !new_heading) return {};
  return {kbread::kHeadingLines, *old_heading, *new_heading,
          bytes_in_common(old_rules, new_rules, *old_heading, *new_heading)};
}

Difference diff_files(console::Console& errors, const std::string& old_kb,
                      const std::string& new_kb) {
  const kbread::MasterFile old_master = kbread::MasterFile::load(errors, old_kb + ".KBM");
  const auto old_rules = kbread::open_rule_file(errors, old_kb + ".RUL");
  const kbread::MasterFile new_master = kbread::MasterFile::load(errors, new_kb + ".KBM");
  const auto new_rules = kbread::open_rule_file(errors, new_kb + ".RUL");
  // The same master file and rule files that go on alike after their
  // headings: the lines in common are read once.
  Method method;
  if (bytes_in_common(old_kb + ".KBM", new_kb + ".KBM") == kAllBytes) {
    method.common = rules_in_common(old_kb + ".RUL", new_kb + ".RUL");
  }
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(old_kb + ".RUL", unknown);
  if (!unknown) method.size_hint = size;
  return diff_rules(errors, old_master, *old_rules, new_master, *new_rules, method);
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
