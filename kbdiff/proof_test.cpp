// kbcheck's unreachable branches and kbdiff's regions held against brute
// force: small generated knowledge bases (up to five factors, numeric ones
// among them, factors asked again below themselves), every combination of
// answers on a grid that holds each threshold, 0.01 either side of it and
// every value of every choice factor. A region between thresholds always
// holds a point of that grid, so the grid reaches every branch that some
// answer reaches.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "console/silent_console.h"
#include "kbcheck/checks.h"
#include "kbconsult/consultation.h"
#include "kbconsult/explanation.h"
#include "kbconsult/vectors.h"
#include "kbdiff/diff.h"
#include "testkit/kb_builder.h"
#include "testkit/temp_dir.h"

namespace kbdiff {
namespace {

using Answers = std::map<std::string, std::string>;  // factor name: value or number

// What one round draws its trees from. The result factor must stay last: write_tree takes its
// conclusions from the back of the list, and the questions and the grid leave that place out.
struct Generated {
  std::vector<testkit::KbFactor> factors;  // the last one is the result factor
  std::vector<std::string> thresholds;     // those the trees may use
};

Generated generate_factors(std::mt19937& random) {
  Generated g;
  const int count = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < count; ++i) {
    testkit::KbFactor f{"f" + std::to_string(i), {}};
    // About half of the factors get two or three values. The others keep an empty list, which
    // marks a numeric factor throughout this file.
    if (random() % 2 == 0) {
      const int values = 2 + static_cast<int>(random() % 2);
      for (int v = 0; v < values; ++v) f.values.push_back("v" + std::to_string(v));
    }
    g.factors.push_back(f);
  }
  g.factors.push_back({"r", {"a", "b", "c"}});
  // "2.5" and "2.50" are one number in two spellings, so a tree can ask the same threshold in
  // different words. grid lists the points around each number by hand: a threshold added here
  // needs its three points there.
  g.thresholds = {"1", "2", "2.5", "2.50", "-1.25"};
  return g;
}

// Appends a random subtree to out, with two more spaces of indent a level. Each question lowers
// depth by one, so a path holds at most depth questions before its leaf.
void write_tree(std::mt19937& random, const Generated& g, int depth, const std::string& indent,
                std::string& out) {
  const std::size_t n = g.factors.size() - 1;
  // An empty indent means the root, which is a question as long as depth starts above 0; below it
  // about one place in four becomes a leaf early.
  if (depth == 0 || (!indent.empty() && random() % 4 == 0)) {
    const auto& results = g.factors.back().values;
    out += indent + results[random() % results.size()];
    if (random() % 5 == 0) out += " & " + results[random() % results.size()];
    out += "\n";
    return;
  }
  // Drawn without regard to the questions above, so a factor may be asked again below itself,
  // which is how branches arise that no answer can reach.
  const testkit::KbFactor& f = g.factors[random() % n];
  std::size_t branches = f.values.size();
  if (f.values.empty()) {
    out += indent + "? " + f.name + " < " + g.thresholds[random() % g.thresholds.size()] + "\n";
    branches = 2;
  } else {
    out += indent + "? " + f.name + "\n";
  }
  for (std::size_t k = 0; k < branches; ++k) write_tree(random, g, depth - 1, indent + "  ", out);
}

std::string description(const Generated& g, const std::string& tree) {
  std::string text;
  for (std::size_t i = 0; i < g.factors.size(); ++i) {
    const auto& f = g.factors[i];
    text += (i + 1 == g.factors.size() ? "result " : "factor ") + f.name;
    for (std::size_t v = 0; v < f.values.size(); ++v) text += (v == 0 ? " = " : ", ") + f.values[v];
    text += "\n";
  }
  return text + "tree\n" + tree;
}

// Every answer set of the grid.
std::vector<Answers> grid(const Generated& g) {
  // One empty answer set, not an empty list: each factor multiplies the sets so far by its
  // choices, and an empty list would stay empty. Four numeric factors give 12 * 12 * 12 * 12 =
  // 20736 sets.
  std::vector<Answers> points{{}};
  for (std::size_t i = 0; i + 1 < g.factors.size(); ++i) {
    const auto& f = g.factors[i];
    std::vector<std::string> choices = f.values;
    if (choices.empty()) {
      for (const char* t : {"-1.26", "-1.25", "-1.24", "0.99", "1", "1.01", "1.99", "2", "2.01",
                            "2.49", "2.5", "2.51"}) {
        choices.emplace_back(t);
      }
    }
    std::vector<Answers> next;
    for (const Answers& p : points) {
      for (const std::string& c : choices) {
        Answers q = p;
        q[f.name] = c;
        next.push_back(q);
      }
    }
    points = std::move(next);
  }
  return points;
}

// The leaf the tree reaches for the answers, and every branch passed.
const kbconsult::Branch* consult(const kbcheck::LoadedKb& kb, const Answers& answers,
                                 std::set<const kbconsult::Branch*>* passed) {
  const auto path = kbconsult::follow_path(
      kb.master, kb.tree, [&](const kbconsult::Factor& f) -> std::optional<kbconsult::Answer> {
        std::string reason;
        return kbconsult::read_answer(kb.master, f, answers.at(f.name), reason);
      });
  // Null means that the consultation gave no path. Without a set to fill, the leaf is all the
  // caller needs.
  if (!path || passed == nullptr) return path ? path->leaf : nullptr;
  // Follow again, marking the branches.
  std::map<int, kbconsult::Answer> given;
  // Keyed by number, so a factor asked again further down is followed with the answer it got the
  // first time.
  for (const auto& [factor, answer] : path->asked) given[factor.number] = answer;
  const kbconsult::Node* node = &kb.tree.nodes.front();
  for (;;) {
    const kbconsult::Branch& b =
        node->single ? node->branches.front()
                     : node->branches[kbconsult::branch_for(*node, given.at(node->factor))];
    // Marked before the leaf test, so that the last branch counts too. The pointers lead into
    // kb.tree, so the set is of use only while kb lives.
    passed->insert(&b);
    if (b.child < 0) return &b;
    node = &kb.tree.nodes[static_cast<std::size_t>(b.child)];
  }
}

kbcheck::LoadedKb load(const testkit::TempDir& dir, const std::string& text,
                       const std::string& name) {
  testkit::write_kb(dir.path(), text, name);
  console::SilentConsole silent;
  return kbcheck::load_kb(silent, (dir.path() / name).string());
}

// Decides from a region's printed conditions whether the answers lie in it. All conditions must
// hold; a region without conditions holds every answer set.
bool inside(const Region& region, const Answers& answers) {
  for (const std::string& c : region.conditions) {
    const std::size_t is = c.find(" IS ");
    if (is != std::string::npos) {
      // "F IS a" or "F IS a or b".
      const std::string answer = answers.at(c.substr(0, is));
      bool any = false;
      // In "f0 IS v0 or v2" the " IS " stands at 2, so the values begin at 6: "v0" is compared,
      // six characters are dropped, and "v2" is compared as the last, since no further " or "
      // follows.
      std::string_view values = std::string_view(c).substr(is + 4);
      for (;;) {
        const std::size_t next = values.find(" or ");
        if (values.substr(0, next) == answer) any = true;
        if (next == std::string_view::npos) break;
        values.remove_prefix(next + 4);
      }
      if (!any) return false;
      continue;
    }
    const bool below = c.find(" < ") != std::string::npos;
    const std::size_t op = c.find(below ? " < " : " >= ");
    const double answer = std::stod(answers.at(c.substr(0, op)));
    const double bound = std::stod(c.substr(op + (below ? 3 : 4)));
    // The slack of 1e-9 keeps an answer equal to the bound on the upper side despite rounding, and
    // is far below the grid's step of 0.01: for the bound 2.5, 2.5 is not below it and 2.49 still
    // is.
    if (below ? !(answer < bound - 1e-9) : !(answer >= bound - 1e-9)) return false;
  }
  return true;
}

// One generated knowledge base K, written and read back.
struct Round {
  explicit Round(std::mt19937& random) : g(generate_factors(random)), text(random_text(random, g)) {
    kb = load(dir, text, "K");
  }
  static std::string random_text(std::mt19937& random, const Generated& g) {
    std::string tree;
    write_tree(random, g, 4, "", tree);
    return description(g, tree);
  }
  // Members are initialized in the order declared here: g must come before text, whose tree is
  // drawn from it, and dir exists by the time the constructor's body loads kb.
  Generated g;
  std::string text;
  testkit::TempDir dir;
  kbcheck::LoadedKb kb;
};

TEST(Proof, UnreachableBranchesAreExactlyThoseReported) {
  // With a fixed seed mt19937 gives the same sequence on each run, so a failing round comes back,
  // and the trace shows its description.
  std::mt19937 random(26);
  for (int round = 0; round < 300; ++round) {
    const Round r(random);
    SCOPED_TRACE(r.text);
    const Generated& g = r.g;
    const testkit::TempDir& dir = r.dir;
    const kbcheck::LoadedKb& kb = r.kb;
    std::set<const kbconsult::Branch*> passed;
    for (const Answers& a : grid(g)) consult(kb, a, &passed);
    // The first branch of each part that no answer reaches.
    std::set<long> expected;
    for (const kbconsult::Node& node : kb.tree.nodes) {
      const bool node_reached =
          &node == &kb.tree.nodes.front() ||
          std::any_of(passed.begin(), passed.end(), [&](const kbconsult::Branch* b) {
            return b->child >= 0 && &kb.tree.nodes[static_cast<std::size_t>(b->child)] == &node;
          });
      // Below an unreached node nothing more is expected: the branch leading into that part
      // already stands for all of it.
      if (!node_reached) continue;
      for (const kbconsult::Branch& b : node.branches) {
        if (!passed.contains(&b)) expected.insert(b.line);
      }
    }
    std::set<long> reported;
    console::SilentConsole silent;
    for (const kbcheck::Finding& f : kbcheck::check_kb(silent, (dir.path() / "K").string())) {
      // Other kinds of finding are left out. Branches are matched by line, since check_kb is given
      // the path and not this kb.
      if (f.kind == "unreachable branch") reported.insert(f.line);
    }
    EXPECT_EQ(reported, expected);
  }
}

// The nodes an answer set passes, from the root, and the branch it takes
// at each.
std::vector<std::pair<std::size_t, std::size_t>> nodes_passed(const kbcheck::LoadedKb& kb,
                                                              const Answers& answers) {
  std::map<int, kbconsult::Answer> given;
  std::vector<std::pair<std::size_t, std::size_t>> passed;
  std::size_t index = 0;
  for (;;) {
    const kbconsult::Node& node = kb.tree.nodes[index];
    // Only the first question on a factor reads an answer; a later one follows the answer already
    // given. The result is used without a test, so answers must be readable for their factors, as
    // those of grid are.
    if (!given.contains(node.factor)) {
      std::string reason;
      given[node.factor] = *kbconsult::read_answer(
          kb.master, kbconsult::factor_at(kb.master, node.factor, node.entry_offset),
          answers.at(node.name), reason);
    }
    const std::size_t k = node.single ? 0 : kbconsult::branch_for(node, given.at(node.factor));
    // Recorded before the leaf test, so the last pair names the leaf: its node and the branch that
    // holds the results.
    passed.emplace_back(index, k);
    const int child = node.branches[k].child;
    if (child < 0) return passed;
    index = static_cast<std::size_t>(child);
  }
}

TEST(Proof, RedundantQuestionsAreExactlyThoseReported) {
  std::mt19937 random(27);
  for (int round = 0; round < 300; ++round) {
    const Round r(random);
    SCOPED_TRACE(r.text);
    const Generated& g = r.g;
    const testkit::TempDir& dir = r.dir;
    const kbcheck::LoadedKb& kb = r.kb;
    const std::size_t n = kb.tree.nodes.size();
    // Each node's parent, and whether its factor is asked above it.
    std::vector<std::ptrdiff_t> parent(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
      for (const auto& b : kb.tree.nodes[i].branches) {
        if (b.child >= 0)
          parent[static_cast<std::size_t>(b.child)] = static_cast<std::ptrdiff_t>(i);
      }
    }
    // A question is not fresh when an ancestor asks its factor: the answer is then known before
    // the question is reached.
    std::vector<bool> fresh(n, true);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::ptrdiff_t p = parent[i]; p >= 0; p = parent[static_cast<std::size_t>(p)]) {
        if (kb.tree.nodes[static_cast<std::size_t>(p)].factor == kb.tree.nodes[i].factor) {
          fresh[i] = false;
        }
      }
    }
    // What the answers through each node take and conclude there.
    std::vector<std::set<std::size_t>> taken(n);
    // Conclusions are compared as whole lists, so the same words in another order count as
    // different.
    std::vector<std::set<std::vector<std::string>>> concluded(n);
    for (const Answers& a : grid(g)) {
      const auto passed = nodes_passed(kb, a);
      const kbconsult::Node& last = kb.tree.nodes[passed.back().first];
      const auto& results = last.branches[passed.back().second].results;
      for (const auto& [node, k] : passed) {
        taken[node].insert(k);
        concluded[node].insert(results);
      }
    }
    std::vector<bool> candidate(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      // A candidate really chooses, with at least two branches taken, and yet all answers through
      // it conclude the same. For instance, f0 with v0 and v1 both leading to "a" has taken {0, 1}
      // and concluded a single list.
      candidate[i] =
          fresh[i] && !kb.tree.nodes[i].single && taken[i].size() >= 2 && concluded[i].size() == 1;
    }
    std::set<long> expected;
    for (std::size_t i = 0; i < n; ++i) {
      // Among nested candidates only the highest is expected: one with another candidate anywhere
      // above it is left out.
      bool outermost = candidate[i];
      for (std::ptrdiff_t p = parent[i]; p >= 0 && outermost;
           p = parent[static_cast<std::size_t>(p)]) {
        if (candidate[static_cast<std::size_t>(p)]) outermost = false;
      }
      if (outermost) expected.insert(kb.tree.nodes[i].line);
    }
    std::set<long> reported;
    console::SilentConsole silent;
    for (const kbcheck::Finding& f : kbcheck::check_kb(silent, (dir.path() / "K").string())) {
      if (f.kind == "redundant question") reported.insert(f.line);
    }
    EXPECT_EQ(reported, expected);
  }
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the files in dir as they stand at the call, so it must run after NEW.RUL has taken its
// final form.
Difference plain_diff(const testkit::TempDir& dir) {
  console::SilentConsole silent;
  const auto path = [&](const char* name) { return (dir.path() / name).string(); };
  const auto old_master = kbread::MasterFile::load(silent, path("OLD.KBM"));
  const auto new_master = kbread::MasterFile::load(silent, path("NEW.KBM"));
  const auto old_rules = console::TextFileReader::open(path("OLD.RUL"));
  const auto new_rules = console::TextFileReader::open(path("NEW.RUL"));
  return diff_rules(silent, old_master, *old_rules, new_master, *new_rules, Method{.joint = false});
}

TEST(Proof, RegionsHoldEveryDifferenceAndNoOther) {
  std::mt19937 random(25);
  for (int round = 0; round < 200; ++round) {
    const Generated g = generate_factors(random);
    std::string old_tree;
    std::string new_tree;
    bool line_after_tree = false;
    write_tree(random, g, 3, "", old_tree);
    if (random() % 2 == 0) {
      write_tree(random, g, 3, "", new_tree);
    } else {
      // One leaf or one threshold changed, a result added to a leaf, or
      // a line added to the rule file after the tree.
      new_tree = old_tree;
      const int edit = static_cast<int>(random() % 4);
      if (edit == 3) {
        line_after_tree = true;
      } else {
        // Each pair is a text to find and what replaces it up to the next line feed, which stays.
        // The search for that line feed starts at at + 1 because the second text begins with one
        // itself.
        const char* const planted[][2] = {
            {" < 2\n", " < 1"}, {"\n    a\n", "\n    b"}, {"  c\n", "  c & a"}};
        const std::size_t at = new_tree.find(planted[edit][0]);
        // When the text does not occur the trees stay equal, and no region is expected.
        if (at != std::string::npos) {
          new_tree.replace(at, new_tree.find('\n', at + 1) - at, planted[edit][1]);
        }
      }
    }
    const std::string old_text = description(g, old_tree);
    const std::string new_text = description(g, new_tree);
    SCOPED_TRACE(old_text + "--- new:\n" + new_text);
    testkit::TempDir dir;
    // Both are loaded before NEW.RUL is rewritten below, so consult follows the trees as built,
    // whatever the new heading or the added line.
    const kbcheck::LoadedKb old_kb = load(dir, old_text, "OLD");
    const kbcheck::LoadedKb new_kb = load(dir, new_text, "NEW");
    // NEW.RUL's heading names OLD, as in a copy of OLD.RUL that was then
    // edited, or another name of another length: the rule files have the
    // lines after their headings up to the edit in common.
    std::string new_rules = file_text(dir.path() / "NEW.RUL");
    const std::string old_rules = file_text(dir.path() / "OLD.RUL");
    new_rules.replace(0, new_rules.find('\r'),
                      round % 2 == 0 ? old_rules.substr(0, old_rules.find('\r'))
                                     : "Rules induced for A COPY OF OLD");
    if (line_after_tree) new_rules += "  a\r\n";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // diff_files opens it.
    std::ofstream(dir.path() / "NEW.RUL", std::ios::binary) << new_rules;
    console::SilentConsole silent;
    const Difference d =
        diff_files(silent, (dir.path() / "OLD").string(), (dir.path() / "NEW").string());
    // Holds also for a line added after the tree, which leaves both descriptions equal.
    if (old_text == new_text) {
      EXPECT_TRUE(d.regions.empty());
    }
    // The plain form: each rule file read whole, the new tree walked from
    // its root at every leaf of the old one.
    EXPECT_EQ(report_lines(d, false), report_lines(plain_diff(dir), false));
    for (const Region& r : d.regions) {
      Answers example;
      // consult needs an answer to whatever the trees ask, so a factor that the example does not
      // name gets "0" or its first value.
      for (std::size_t i = 0; i + 1 < g.factors.size(); ++i) {
        example[g.factors[i].name] = g.factors[i].values.empty() ? "0" : g.factors[i].values[0];
      }
      for (const std::string& e : r.example) {
        example[e.substr(0, e.find('='))] = e.substr(e.find('=') + 1);
      }
      EXPECT_TRUE(inside(r, example));
      EXPECT_EQ(consult(old_kb, example, nullptr)->results, r.old_results);
      EXPECT_EQ(consult(new_kb, example, nullptr)->results, r.new_results);
      EXPECT_NE(r.old_results, r.new_results);
    }
    for (const Answers& a : grid(g)) {
      const auto& old_results = consult(old_kb, a, nullptr)->results;
      const auto& new_results = consult(new_kb, a, nullptr)->results;
      // Every answer set inside a region gets its change.
      for (const Region& r : d.regions) {
        if (!inside(r, a)) continue;
        EXPECT_EQ(old_results, r.old_results);
        EXPECT_EQ(new_results, r.new_results);
      }
      // The other direction: a change outside all regions is one that the comparison missed.
      if (old_results == new_results) continue;
      const bool found = std::any_of(d.regions.begin(), d.regions.end(),
                                     [&](const Region& r) { return inside(r, a); });
      EXPECT_TRUE(found);
      if (!found) break;
    }
  }
}

bool concludes(const kbconsult::Branch& leaf, const std::string& value) {
  return std::find(leaf.results.begin(), leaf.results.end(), value) != leaf.results.end();
}

TEST(Proof, WhyNotIsMinimalAndConcludesTheValue) {
  std::mt19937 random(2026);
  for (int round = 0; round < 80; ++round) {
    const Round r(random);
    SCOPED_TRACE(r.text);
    const Generated& g = r.g;
    const kbcheck::LoadedKb& kb = r.kb;
    const std::vector<Answers> points = grid(g);
    // The factors each grid point's consultation asks.
    std::vector<std::set<std::string>> asked(points.size());
    std::vector<const kbconsult::Branch*> leaves(points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
      const auto path = kbconsult::follow_explained(
          kb.master, kb.tree,
          [&](const kbconsult::Factor& f, const kbconsult::Node&,
              const std::vector<kbconsult::Step>&, bool&) -> std::optional<kbconsult::Answer> {
            std::string reason;
            return kbconsult::read_answer(kb.master, f, points[p].at(f.name), reason);
          });
      for (const auto& step : path->steps) asked[p].insert(step.factor.name);
      leaves[p] = path->leaf;
    }
    // Starting points are sampled, one to seven places apart, because each is held against the
    // whole grid for each value.
    for (std::size_t a = 0; a < points.size(); a += 1 + random() % 7) {
      const auto path = kbconsult::follow_explained(
          kb.master, kb.tree,
          [&](const kbconsult::Factor& f, const kbconsult::Node&,
              const std::vector<kbconsult::Step>&, bool&) -> std::optional<kbconsult::Answer> {
            std::string reason;
            return kbconsult::read_answer(kb.master, f, points[a].at(f.name), reason);
          });
      for (const std::string& value : g.factors.back().values) {
        SCOPED_TRACE("answers " + std::to_string(a) + ", why not " + value);
        // Stays empty when no grid point concludes the value; why_not must then find nothing
        // either.
        std::optional<std::size_t> fewest;
        for (std::size_t b = 0; b < points.size(); ++b) {
          if (!concludes(*leaves[b], value)) continue;
          std::size_t cost = 0;
          for (const std::string& f : asked[b]) {
            // A factor the start was never asked counts as a change even if its grid answer
            // agrees: from a path that asks f0=v0 to one that asks f0=v0 and f1=v1 the cost is 1.
            if (!asked[a].contains(f) || points[a].at(f) != points[b].at(f)) ++cost;
          }
          fewest = std::min(fewest.value_or(cost), cost);
        }
        const auto found = kbconsult::why_not(kb.master, kb.tree, *path, value);
        // Fatal, because fewest is read below whenever found holds a list.
        ASSERT_EQ(found.has_value(), fewest.has_value());
        if (!found) continue;
        for (const kbconsult::WhyNot& w : *found) {
          EXPECT_EQ(w.changes.size(), *fewest);
          Answers changed = points[a];
          for (const std::string& c : w.changes) {
            // In "f1=v1 (..." the '=' is at 2 and the " (" at 5, so the count is 5 - 2 - 1 = 2,
            // giving "v1". Without " (" the count is huge and substr stops at the end.
            const std::string answer = c.substr(c.find('=') + 1, c.find(" (") - c.find('=') - 1);
            // Where any answer will do, the start's own answer is kept.
            if (!answer.starts_with("any ")) changed[c.substr(0, c.find('='))] = answer;
          }
          EXPECT_TRUE(concludes(*consult(kb, changed, nullptr), value)) << w.changes.front();
        }
      }
    }
  }
}

}  // namespace
}  // namespace kbdiff
