#include "kbconsult/vectors.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "console/control_bytes.h"
#include "kbconsult/consultation.h"
#include "kbread/names.h"

namespace kbconsult {
namespace {

// What a path to one leaf asks of each numeric factor: lo <= x < hi.
struct Bounds {
  std::optional<Decimal> lo;
  std::optional<Decimal> hi;
  std::string lo_text;
  std::string hi_text;
};

struct Step {
  std::size_t node;
  std::size_t branch;
};

// A number of a row: as it is written, and its value.
struct Number {
  std::string text;
  Decimal value;
};

Number number_of(std::string text) {
  const Decimal value = parse_decimal(text).value_or(Decimal{});
  return {std::move(text), value};
}

// The row's answers: a choice factor's value number, or a number.
struct RowAnswers {
  std::map<int, int> choices;
  std::map<int, const Number*> numbers;
};

// A number at a threshold on a leaf's path: one of its rows answers the
// factor so.
struct Probe {
  int factor;
  const Number* number;  // among the thresholds' probes
};

// The answers that a leaf's own rows start from (its path), and the
// numbers that its other rows put in their place, one each.
struct LeafAnswers {
  LeafAnswers() = default;
  LeafAnswers(LeafAnswers&&) = default;  // base.numbers points into base_numbers
  LeafAnswers(const LeafAnswers&) = delete;

  RowAnswers base;
  std::map<int, Number> base_numbers;  // what base.numbers points to
  std::vector<Probe> probes;

  std::size_t rows() const { return 1 + probes.size(); }
  // The answers of row `k`: 0 the path's, then one per probe.
  RowAnswers row(std::size_t k) const {
    RowAnswers answers = base;
    if (k > 0) answers.numbers[probes[k - 1].factor] = probes[k - 1].number;
    return answers;
  }
};

// The numbers of the probes of a numeric test, made once (none when its
// threshold has no two-decimal form).
struct Threshold {
  std::vector<Number> probes;
};

std::vector<Threshold> thresholds_of(const RuleTree& tree) {
  std::vector<Threshold> thresholds(tree.nodes.size());
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    const Node& node = tree.nodes[i];
    if (node.single || node.is_choice) continue;
    if (const auto t = parse_hundredths(node.threshold_text)) {
      for (const Hundredths& value : {*t, step(*t, false), step(*t, true)}) {
        thresholds[i].probes.push_back(number_of(hundredths_text(value)));
      }
    }
  }
  return thresholds;
}

struct VectorMaking {
  const kbread::MasterFile& master;
  const RuleTree& tree;
  const RowSink& write_row;
  std::vector<Threshold> thresholds;  // by node
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string row_text(const Path& path) {
  const Branch& leaf = *path.leaf;
  std::string row = std::to_string(leaf.result_numbers.front()) + "\t";
  for (std::size_t i = 0; i < leaf.results.size(); ++i) {
    if (i > 0) row += ' ';
    row += row_name(shown_value(leaf.results[i]));
  }
  for (const auto& [factor, answer] : path.asked)
    (((row += '\t') += row_name(factor.name)) += '=') += row_name(answer.text);
  return row;
}

// The answers of a leaf's rows, from the steps of its path; nothing when
// no answers reach it.
std::optional<LeafAnswers> leaf_answers(const VectorMaking& v, const std::vector<Step>& steps) {
  LeafAnswers leaf;
  std::map<int, Bounds> bounds;
  for (const Step& step : steps) {
    const Node& node = v.tree.nodes[step.node];
    if (node.single) continue;
    if (node.is_choice) {
      const int k = static_cast<int>(step.branch) + 1;
      const auto [at, fresh] = leaf.base.choices.emplace(node.factor, k);
      if (!fresh && at->second != k) return std::nullopt;  // a value the path has ruled out
      continue;
    }
    const std::optional<Decimal>& threshold = node.threshold;
    if (!threshold) return std::nullopt;
    Bounds& b = bounds[node.factor];
    if (step.branch == 0 && (!b.hi || compare(*threshold, *b.hi) < 0)) {
      b.hi = threshold;
      b.hi_text = node.threshold_text;
    }
    if (step.branch == 1 && (!b.lo || compare(*threshold, *b.lo) > 0)) {
      b.lo = threshold;
      b.lo_text = node.threshold_text;
    }
  }
  for (const auto& [factor, b] : bounds) {
    if (b.lo && b.hi && compare(*b.lo, *b.hi) >= 0) return std::nullopt;  // no number on both sides
    if (b.lo) {
      leaf.base_numbers[factor] = number_of(b.lo_text);
    } else if (const auto hi = parse_hundredths(b.hi_text)) {
      leaf.base_numbers[factor] = number_of(hundredths_text(step(*hi, false)));
    }
  }
  for (const auto& [factor, number] : leaf.base_numbers) leaf.base.numbers[factor] = &number;
  for (const Step& s : steps) {
    for (const Number& probe : v.thresholds[s.node].probes) {
      leaf.probes.push_back({v.tree.nodes[s.node].factor, &probe});
    }
  }
  return leaf;
}

std::optional<Path> path_of(const VectorMaking& v, const RowAnswers& given) {
  return follow_path(v.master, v.tree, [&](const Factor& factor) {
    Answer answer;
    if (factor.value_count > 0) {
      const auto choice = given.choices.find(factor.number);
      answer.choice = choice == given.choices.end() ? 1 : choice->second;
      answer.text = value_name(v.master, factor, answer.choice);
    } else {
      const auto number = given.numbers.find(factor.number);
      if (number == given.numbers.end()) {
        answer.text = "0";
      } else {
        answer.text = number->second->text;
        answer.number = number->second->value;
      }
    }
    return std::optional<Answer>(std::move(answer));
  });
}

// The steps from the root to the leaf that a path reaches.
std::vector<Step> steps_of(const RuleTree& tree, const Path& path) {
  std::map<int, const Answer*> first;
  for (const auto& [factor, answer] : path.asked) first.emplace(factor.number, &answer);
  std::vector<Step> steps;
  std::size_t at = 0;
  for (;;) {
    const Node& node = tree.nodes[at];
    const std::size_t branch = node.single ? 0 : branch_for(node, *first.at(node.factor));
    steps.push_back({at, branch});
    const int child = node.branches[branch].child;
    if (child < 0) return steps;
    at = static_cast<std::size_t>(child);
  }
}

// True when the rows of the leaf that `path` reaches hold its row: its
// answers are those of that leaf's path but for at most one number, which
// is one of that leaf's probes.
bool held_by_its_leaf(const VectorMaking& v, const Path& path) {
  const auto leaf = leaf_answers(v, steps_of(v.tree, path));
  if (!leaf) return false;
  const Factor* differing = nullptr;
  const Answer* differing_answer = nullptr;
  for (const auto& [factor, answer] : path.asked) {
    bool same;
    if (factor.value_count > 0) {
      const auto choice = leaf->base.choices.find(factor.number);
      same = (choice == leaf->base.choices.end() ? 1 : choice->second) == answer.choice;
    } else {
      const auto number = leaf->base.numbers.find(factor.number);
      same = (number == leaf->base.numbers.end() ? "0" : number->second->text) == answer.text;
    }
    if (same) continue;
    if (differing != nullptr || factor.value_count > 0) return false;
    differing = &factor;
    differing_answer = &answer;
  }
  if (differing == nullptr) return true;
  for (const Probe& probe : leaf->probes) {
    if (probe.factor == differing->number && probe.number->text == differing_answer->text) {
      return true;
    }
  }
  return false;
}

// Writes the rows of the leaf at the end of `steps`, each once.
void write_leaf_rows(const VectorMaking& v, const std::vector<Step>& steps) {
  const auto leaf = leaf_answers(v, steps);
  if (!leaf) return;
  const Branch* own = &v.tree.nodes[steps.back().node].branches[steps.back().branch];
  // The rows written so far, by their hash: the row number, so that a row
  // of the same hash is made again and compared.
  std::unordered_multimap<std::size_t, std::size_t> written;
  const auto row_of = [&](std::size_t k) -> std::optional<std::pair<std::string, const Branch*>> {
    const auto path = path_of(v, leaf->row(k));
    if (!path) return std::nullopt;
    if (path->leaf != own && held_by_its_leaf(v, *path)) return std::nullopt;
    return std::pair{row_text(*path), path->leaf};
  };
  for (std::size_t k = 0; k < leaf->rows(); ++k) {
    const auto row = row_of(k);
    if (!row) continue;
    const std::size_t hash = std::hash<std::string>{}(row->first);
    bool again = false;
    for (auto [at, end] = written.equal_range(hash); at != end && !again; ++at) {
      again = row_of(at->second)->first == row->first;
    }
    if (again) continue;
    written.emplace(hash, k);
    v.write_row(row->first);
  }
}

}  // namespace

std::string row_name(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const bool edge_blank = c == ' ' && (i == 0 || i + 1 == bytes.size());
    if (c == '\\') {
      out += "\\\\";
    } else if (console::is_control_byte(c) || c == '=' || edge_blank) {
      out += console::hex_escape(c);
    } else {
      out += bytes[i];
    }
  }
  return out;
}

std::string read_row_name(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
               hex_digit(text[i + 2]) >= 0 && hex_digit(text[i + 3]) >= 0) {
      out += static_cast<char>(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string shown_value(const std::string& value) {
  return std::string(kbread::without_hash(value));
}

void write_vectors(const kbread::MasterFile& master, const RuleTree& tree,
                   const RowSink& write_row) {
  const VectorMaking v{master, tree, write_row, thresholds_of(tree)};
  // Depth first, branches in order, without recursion: a tree may be deep.
  std::vector<Step> steps{{0, 0}};
  while (!steps.empty()) {
    Step& top = steps.back();
    const Node& node = tree.nodes[top.node];
    if (top.branch >= node.branches.size()) {
      steps.pop_back();
      if (!steps.empty()) ++steps.back().branch;
      continue;
    }
    const Branch& branch = node.branches[top.branch];
    if (branch.child >= 0) {
      steps.push_back({static_cast<std::size_t>(branch.child), 0});
      continue;
    }
    write_leaf_rows(v, steps);
    ++top.branch;
  }
}

std::vector<std::string> make_vectors(const kbread::MasterFile& master, const RuleTree& tree) {
  std::vector<std::string> rows;
  write_vectors(master, tree, [&](const std::string& row) { rows.push_back(row); });
  return rows;
}

}  // namespace kbconsult
