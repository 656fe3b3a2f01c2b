#include "kbdiff/compact_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "kbcheck/reading.h"
#include "kbread/limits.h"
#include "kbread/name_map.h"
#include "kbread/rule_file.h"

namespace kbdiff {

int Names::factor_id(const std::string& name) {
  const auto [at, added] = factor_ids_.emplace(name, static_cast<int>(factors.size()));
  if (added) {
    factors.push_back(name);
    values.emplace_back();
    value_ids_.emplace_back();
  }
  return at->second;
}

int Names::value_id(int factor, const std::string& name, int occurrence) {
  auto& ids = value_ids_[static_cast<std::size_t>(factor)];
  auto& list = values[static_cast<std::size_t>(factor)];
  // A later value of the same name is told apart by its place among them,
  // which no name holds (names hold no byte 0).
  const std::string key = occurrence == 0 ? name : name + '\0' + std::to_string(occurrence);
  const auto [at, added] = ids.emplace(key, static_cast<int>(list.size()));
  if (added) list.push_back(name);
  return at->second;
}

int Names::result_id(const std::string& name) {
  const auto [at, added] = result_ids_.emplace(name, static_cast<int>(results.size()));
  if (added) results.push_back(name);
  return at->second;
}

namespace {

// Where a read of the tree stands: after a line is read, what is to be
// done with it. The recursion of the grammar is kept in `stack`, so that a
// read can be copied at any line and taken on from there in another file.
enum class Step {
  kHeading,      // a heading line was read
  kRoot,         // the root line was read
  kQuestion,     // a question line was parsed: its node begins
  kTest,         // the node's first branch line was read
  kBranch,       // the branch `stack.back().k` begins at the line read
  kMoreResults,  // a result line was taken: the line read may add another
};

struct Frame {
  int node;
  int k;  // the branch being read
};

// A result name's bytes, whole: its last eight (or fewer) and its first
// eight (which overlap them in a name shorter than 16), and its length.
struct Word {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::size_t size = ~std::size_t{0};
  bool operator==(const Word&) const = default;
};

// The result name at the end of the line, by loads that stay inside the
// line: the eight bytes that end the line, the name's own shifted down (a
// name of 2 or 3 letters takes no branch on its length), and the name's
// first eight when it is longer. Nothing for a name longer than 16, a
// line shorter than 8 or a processor that stores words the other way.
std::optional<Word> word_at_end(std::string_view line, std::string_view name) {
  const std::size_t n = name.size();
  if (std::endian::native != std::endian::little || n == 0 || n > 16 || line.size() < 8 ||
      name.data() + n != line.data() + line.size()) {
    return std::nullopt;
  }
  Word w;
  w.size = n;
  std::memcpy(&w.tail, name.data() + n - 8, 8);
  if (n < 8) w.tail >>= 8 * (8 - n);
  if (n > 8) std::memcpy(&w.head, name.data(), 8);
  return w;
}

struct Seen {
  Word word;
  int id = 0;
};
constexpr std::size_t kSeenSlots = 512;

std::size_t slot_of(const Word& w) {
  const std::uint64_t h = (w.head * 0x9E3779B97F4A7C15u) ^ (w.tail * 0xC2B2AE3D27D4EB4Fu) ^ w.size;
  return static_cast<std::size_t>((h ^ h >> 29) & (kSeenSlots - 1));
}

struct Parse {
  CompactTree tree;
  std::vector<int> factor_ids;   // by factor number; -1 not yet met
  kbread::NameMap<int> results;  // result ids by name
  // The ids of names met before, by their bytes' hash (each slot the last
  // name that fell there): a line's result is mostly taken from here.
  std::vector<Seen> seen = std::vector<Seen>(kSeenSlots);
  std::vector<Frame> stack;  // the open nodes, from the root
  Step step = Step::kHeading;
  int headings_left = kbread::kHeadingLines + 1;
  CompactTree::Node question;  // the node begun at kQuestion
  int branch_count = 0;        // its branches, as the master file gives them
  // The branch being read: its first conclusion, how many it has so far,
  // and where they are kept once it has two.
  int first_id = 0;
  int result_count = 0;
  int first_result = 0;
  // False: the lines are read and checked, and the nodes kept, but not
  // the branches and conclusions (a tree that nothing will walk).
  bool keep_branches = true;
};

struct Source {
  Source(const kbread::MasterFile& master, console::Console& console,
         console::TextFileReader& rules, Names& names)
      : master(master),
        console(console),
        rules(rules),
        reader(master, console, rules),
        names(names),
        result_factor(master.result_factor),
        result_entry(master.entry_offset(master.result_factor)) {}
  const kbread::MasterFile& master;
  console::Console& console;
  console::TextFileReader& rules;
  kbread::RuleReader reader;
  Names& names;
  int result_factor;
  long result_entry;
};

// The read copied at the first line that does not lie wholly within the
// bytes in common (the line's end and the byte after it included, which
// decide where the next line begins).
struct Fork {
  CommonLines common;
  bool taken = false;
  Parse parse;
  std::uint64_t line_start = 0;  // of the line at which it was taken
  std::vector<int> open;         // the open nodes then, by their old numbers
};

// The copy of the read: the new tree begins with the nodes, branches and
// conclusions read so far, which it takes from the old tree instead of
// copying them; only the open nodes (on the stack, whose branches are still
// to be read) become nodes of its own, and a run of conclusions still
// being read a run of its own.
void take_fork(Fork& fork, const Parse& p, std::uint64_t line_start) {
  fork.taken = true;
  fork.line_start = line_start;
  Parse& to = fork.parse;
  const CompactTree& from = p.tree;
  CompactTree& tree = to.tree;
  tree.base_nodes = from.node_end();
  tree.base_branches = from.branch_end();
  tree.base_results = from.result_end();
  tree.root = from.root;
  tree.thresholds = from.thresholds;
  tree.value_of_branch = from.value_of_branch;
  tree.branch_of_value = from.branch_of_value;
  tree.numeric = from.numeric;
  to.factor_ids = p.factor_ids;
  to.results = p.results;
  to.seen = p.seen;
  to.stack = p.stack;
  for (const Frame& frame : p.stack) fork.open.push_back(frame.node);
  to.step = p.step;
  to.headings_left = p.headings_left;
  to.question = p.question;
  to.branch_count = p.branch_count;
  to.first_id = p.first_id;
  to.result_count = p.result_count;
  to.first_result = p.first_result;
  // Room for the rest of a tree of the old one's size, as the old tree
  // reserved it (reserved, not touched: it costs no memory until used).
  tree.nodes.reserve(from.nodes.capacity() - from.nodes.size() + to.stack.size());
  tree.branches.reserve(from.branches.capacity() - from.branches.size() + 4096);
  tree.results.reserve(from.results.capacity() - from.results.size() + 4096);
  for (std::size_t i = 0; i < to.stack.size(); ++i) {
    Frame& frame = to.stack[i];
    CompactTree::Node node = from.node(frame.node);
    const auto first = from.branches.begin() + node.first_branch;
    node.first_branch = tree.branch_end();
    tree.branches.insert(tree.branches.end(), first, first + node.branch_count);
    frame.node = tree.node_end();
    tree.nodes.push_back(node);
    if (i == 0) {
      tree.root = frame.node;
    } else {
      const Frame& parent = to.stack[i - 1];
      tree.branches[static_cast<std::size_t>(tree.node(parent.node).first_branch + parent.k -
                                             tree.base_branches)] = frame.node;
    }
  }
  if (p.step == Step::kMoreResults && p.result_count > 1) {
    const auto run = from.results.begin() + p.first_result;
    to.first_result = tree.result_end();
    tree.results.assign(run, from.results.end());
  }
}

void next_line(Parse& p, Source& s, Fork* fork) {
  const std::uint64_t start = s.rules.position();
  s.reader.read_rule_line();
  if (fork != nullptr && !fork->taken && s.reader.line_number() > fork->common.heading_lines &&
      s.rules.position() - fork->common.old_heading >= fork->common.bytes) {
    take_fork(*fork, p, start);
  }
}

int factor_id(Parse& p, Source& s, int factor) {
  const std::size_t f = static_cast<std::size_t>(factor);
  if (f >= p.factor_ids.size()) p.factor_ids.resize(f + 1, -1);
  if (p.factor_ids[f] >= 0) return p.factor_ids[f];
  const int id = s.names.factor_id(kbcheck::factor_name(s.master, factor));
  p.factor_ids[f] = id;
  CompactTree& tree = p.tree;
  const std::size_t i = static_cast<std::size_t>(id);
  if (i >= tree.value_of_branch.size()) {
    tree.value_of_branch.resize(i + 1);
    tree.branch_of_value.resize(i + 1);
    tree.numeric.resize(i + 1, false);
  }
  const auto values = kbcheck::value_names(s.master, factor);
  tree.numeric[i] = values.empty();
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int occurrence = static_cast<int>(
        std::count(values.begin(), values.begin() + static_cast<long>(k), values[k]));
    const int v = s.names.value_id(id, values[k], occurrence);
    tree.value_of_branch[i].push_back(v);
    auto& branch_of = tree.branch_of_value[i];
    if (static_cast<std::size_t>(v) >= branch_of.size()) branch_of.resize(v + 1, -1);
    if (branch_of[static_cast<std::size_t>(v)] < 0)
      branch_of[static_cast<std::size_t>(v)] = static_cast<int>(k);
  }
  return id;
}

// The result line's value, checked against the master file the first time
// it is met.
int result_id(Parse& p, Source& s) {
  const std::string_view value = s.reader.last_word();
  const std::optional<Word> word = word_at_end(s.reader.line(), value);
  Seen* seen = word ? &p.seen[slot_of(*word)] : nullptr;
  if (seen != nullptr && seen->word == *word) return seen->id;
  int id = 0;
  if (const int* known = p.results.find(value)) {
    id = *known;
  } else {
    long entry_offset = s.result_entry;
    kbread::find_value(s.master, s.console, s.result_factor, value, entry_offset);
    id = s.names.result_id(std::string(value));
    p.results.insert(value, id);
  }
  if (seen != nullptr) *seen = {*word, id};
  return id;
}

// A node the read makes or has open: one of the tree's own.
CompactTree::Node& own_node(CompactTree& tree, int index) {
  return tree.nodes[static_cast<std::size_t>(index - tree.base_nodes)];
}

// The continuation lines after a branch's first result line, and the end
// of the branch (the next branch begins at the line then read): a leaf
// with one conclusion keeps it in its branch (most do), one with more
// keeps their count and ids in `results`.
void end_results(Parse& p, Source& s, Fork* fork) {
  CompactTree& tree = p.tree;
  if (!p.keep_branches) {
    for (; s.reader.is_continuation_line(); next_line(p, s, fork)) result_id(p, s);
    ++p.stack.back().k;
    p.step = Step::kBranch;
    return;
  }
  while (s.reader.is_continuation_line()) {
    if (p.result_count == 1) {
      p.first_result = tree.result_end();
      tree.results.push_back(0);
      tree.results.push_back(p.first_id);
    }
    tree.results.push_back(result_id(p, s));
    ++p.result_count;
    next_line(p, s, fork);
  }
  Frame& frame = p.stack.back();
  CompactTree::Branch& b = tree.branches[static_cast<std::size_t>(
      own_node(tree, frame.node).first_branch + frame.k - tree.base_branches)];
  if (p.result_count == 1) {
    b = ~(p.first_id * 2);
  } else {
    tree.results[static_cast<std::size_t>(p.first_result - tree.base_results)] = p.result_count;
    b = ~(p.first_result * 2 + 1);
  }
  ++frame.k;
  p.step = Step::kBranch;
}

// rule file  = heading heading heading root-line node
// node        = branch-line (with a branch marker) | branch-line { branch-line }
// branch-line = question-line node | result-line { continuation-line }
// Takes the read on from where it stands to the end of the tree.
void read_on(Parse& p, Source& s, Fork* fork) {
  CompactTree& tree = p.tree;
  for (;;) {
    switch (p.step) {
      case Step::kHeading:
        if (--p.headings_left == 0) p.step = Step::kRoot;
        next_line(p, s, fork);
        break;
      case Step::kRoot:
        s.reader.parse_question(kbread::kRootQuestionStart);
        p.step = Step::kQuestion;
        break;
      case Step::kQuestion: {
        s.reader.check_depth(static_cast<int>(p.stack.size()) + 1);
        p.question = CompactTree::Node{};
        p.question.factor = factor_id(p, s, s.reader.question().factor);
        const kbread::NodeRecord record = s.reader.question_record();
        p.question.choice = record.is_choice;
        p.branch_count = record.branch_count;
        p.step = Step::kTest;
        next_line(p, s, fork);
        break;
      }
      case Step::kTest: {
        CompactTree::Node node = p.question;
        node.single = s.reader.is_branch_line();
        if (!node.single && !node.choice) {
          node.threshold = static_cast<int>(tree.thresholds.size());
          tree.thresholds.push_back(s.reader.parse_threshold(kbread::kCThresholdLimits));
        }
        node.branch_count = node.single ? 1 : p.branch_count;
        node.first_branch = tree.branch_end();
        if (p.keep_branches) {
          tree.branches.resize(tree.branches.size() + static_cast<std::size_t>(node.branch_count));
        }
        const int index = tree.node_end();
        if (p.stack.empty()) {
          tree.root = index;
        } else if (p.keep_branches) {
          const Frame& parent = p.stack.back();
          tree.branches[static_cast<std::size_t>(own_node(tree, parent.node).first_branch +
                                                 parent.k - tree.base_branches)] = index;
        }
        p.stack.push_back({index, 0});
        tree.nodes.push_back(node);
        p.step = Step::kBranch;
        break;
      }
      case Step::kBranch:
        // The branches of one node, one after another, up to a question.
        for (;;) {
          Frame& frame = p.stack.back();
          const CompactTree::Node& node = own_node(tree, frame.node);
          if (frame.k == node.branch_count) {
            p.stack.pop_back();
            if (p.stack.empty()) return;
            ++p.stack.back().k;
            continue;
          }
          if (s.reader.is_question_line()) {
            // The branch is given its node when the node is made.
            s.reader.parse_question(kbread::kQuestionStart);
            p.step = Step::kQuestion;
            break;
          }
          p.first_id = result_id(p, s);
          p.result_count = 1;
          p.step = Step::kMoreResults;
          next_line(p, s, fork);
          end_results(p, s, fork);
        }
        break;
      case Step::kMoreResults:
        // Only where a copied read is taken on.
        end_results(p, s, fork);
        break;
    }
  }
}

// About what a tree read from a file of this size takes: a branch for
// every 32 bytes (most lines are branch lines), a node for every 512, a
// conclusion kept apart for every 64 (a leaf with two takes three); no
// more than a tree of a billion lines. Reserved room is not touched, and
// costs no memory until used; room that runs short is copied whole.
void reserve_for(Parse& p, std::uint64_t size_hint) {
  CompactTree& tree = p.tree;
  const std::uint64_t lines = std::min<std::uint64_t>(size_hint / 32, 1'000'000'000);
  if (p.keep_branches) {
    tree.branches.reserve(static_cast<std::size_t>(lines));
    tree.results.reserve(static_cast<std::size_t>(lines / 2));
  }
  tree.nodes.reserve(static_cast<std::size_t>(lines / 16));
}

}  // namespace

bool TreePair::same_subtree(int old_node, int new_node) const {
  return old_node == new_node && old_node < shared_nodes &&
         std::find(open.begin(), open.end(), old_node) == open.end();
}

void read_tree_pair(TreePair& pair, console::Console& console, const kbread::MasterFile& old_master,
                    console::TextFileReader& old_rules, const kbread::MasterFile& new_master,
                    console::TextFileReader& new_rules, Names& names, const CommonLines& common,
                    std::uint64_t size_hint, bool branches_when_same) {
  Fork fork;
  fork.common = common;
  pair.same = !branches_when_same && common.heading_lines > 0 && common.bytes == kAllBytes;
  {
    Source s(old_master, console, old_rules, names);
    Parse p;
    p.keep_branches = !pair.same;
    reserve_for(p, size_hint);
    s.reader.restart();
    read_on(p, s, &fork);
    pair.old_tree = std::move(p.tree);
  }
  if (!fork.taken) {
    // Every line of the old tree lies within the bytes in common: the new
    // rule file holds the same tree.
    pair.shared_nodes = pair.old_tree.node_end();
    return;
  }
  pair.shared_nodes = fork.parse.tree.base_nodes;
  pair.open = fork.open;
  fork.parse.tree.base = &pair.old_tree;
  // The new file from the line at which the copy was taken: its bytes
  // before that line (after the heading) are the old file's.
  Source s(new_master, console, new_rules, names);
  new_rules.seek(fork.line_start - common.old_heading + common.new_heading);
  s.reader.read_rule_line();
  read_on(fork.parse, s, nullptr);
  pair.new_tree = std::move(fork.parse.tree);
}

}  // namespace kbdiff
