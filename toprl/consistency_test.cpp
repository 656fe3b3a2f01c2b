// The rules agree with the tree. For every path through a knowledge base's
// tree, the answers that lead down that path make exactly one rule of the
// .PRL file fire, and that rule concludes what the path's leaf concludes;
// the C translator's program, given the same answers, shows the same first
// result.
//
// The tree is read from the knowledge base's description (testkit's
// builder), not from the rule file, and the rules are evaluated by a small
// reader of the .PRL text, so neither side depends on the translator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "testkit/c_chains.h"
#include "testkit/kb_builder.h"
#include "testkit/kb_tree.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "toprl/test_support.h"

namespace toprl {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameLength = 12;

// A name as the master file stores it: cut to 12 characters.
std::string stored(std::string_view name) {
  return std::string(name.substr(0, kNameLength));
}

// --- The tree of the description and its paths -----------------------

using testkit::TreeNode;

// An answer: a choice factor's value number, or a numeric factor's value,
// by the factor's name as the master file stores it.
using Answers = std::map<std::string, double>;

struct Path {
  std::string trace;                 // the branches taken, for messages
  Answers answers;                   // every factor of the knowledge base
  std::vector<std::string> asked;    // the answers in the order first asked
  std::vector<std::string> results;  // the leaf's results
};

struct Paths {
  std::vector<Path> paths;
  int unreachable = 0;
};

Paths find_paths(const testkit::KbDescription& kb, const TreeNode& tree) {
  const testkit::TreePaths found = testkit::tree_paths(kb, tree);
  Paths paths{{}, found.unreachable};
  for (const testkit::TreePath& path : found.paths) {
    Answers answers;
    for (const auto& [name, answer] : path.answers) answers[stored(name)] = answer;
    paths.paths.push_back({path.trace, answers, testkit::asked_answers(path), path.leaf->results});
  }
  return paths;
}

// --- The rules of the .PRL file ----------------------------------------

struct Condition {
  const testkit::KbFactor* factor;
  std::string test;  // "IS ", "< " or ">= "
  std::string operand;
};

struct Rule {
  int number = 0;
  std::vector<Condition> conditions;
  std::vector<std::string> conclusions;
};

// A factor's name as a condition line writes it: the 12-character field
// without a leading "#".
std::string condition_name(const testkit::KbFactor& f) {
  std::string field = stored(f.name);
  field.resize(kNameLength, ' ');
  return field[0] == '#' ? field.substr(1) : field;
}

// A choice value as a condition writes it: up to and including the first
// blank of its field, or the whole field.
std::string condition_value(const std::string& value) {
  std::string field = stored(value);
  field.resize(kNameLength, ' ');
  const auto blank = field.find(' ');
  return blank == std::string::npos ? field : field.substr(0, blank + 1);
}

class RuleBook {
 public:
  RuleBook(const testkit::KbDescription& kb, const std::string& prl) : kb_(kb) {
    result_name_ = stored(kb.factors.back().name);
    std::istringstream lines(prl);
    bool in_conclusions = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.back() != '\r')
        throw std::invalid_argument("line without CR LF: " + line);
      line.pop_back();
      if (line.rfind("{ - -", 0) == 0) break;
      const std::string keyword = line.substr(0, 7);
      const std::string rest = line.size() > 7 ? line.substr(7) : "";
      if (keyword == "RULE   ") {
        if (rest.rfind(result_name_, 0) != 0) throw std::invalid_argument("rule head: " + line);
        rules_.push_back({std::stoi(rest.substr(result_name_.size())), {}, {}});
        in_conclusions = false;
      } else if (keyword == "THEN   " || (keyword == "AND    " && in_conclusions)) {
        in_conclusions = true;
        rules_.at(rules_.size() - 1).conclusions.push_back(conclusion(rest, line));
      } else if (keyword == "IF     " || keyword == "AND    ") {
        rules_.at(rules_.size() - 1).conditions.push_back(condition(rest, line));
      } else if (!line.empty() && line.rfind("RULES FOR ", 0) != 0) {
        throw std::invalid_argument("not a rule line: " + line);
      }
    }
  }

  const std::vector<Rule>& rules() const { return rules_; }

  bool holds(const Condition& c, const Answers& answers) const {
    const double answer = answers.at(stored(c.factor->name));
    if (c.test == "IS ") {
      return condition_value(c.factor->values.at(static_cast<std::size_t>(answer) - 1)) ==
             c.operand;
    }
    const double threshold = std::stod(c.operand);
    return c.test == "< " ? answer < threshold : answer >= threshold;
  }

  std::vector<const Rule*> firing(const Answers& answers) const {
    std::vector<const Rule*> fired;
    for (const Rule& rule : rules_) {
      bool all = true;
      for (const Condition& c : rule.conditions) all = all && holds(c, answers);
      if (all) fired.push_back(&rule);
    }
    return fired;
  }

 private:
  std::string conclusion(const std::string& rest, const std::string& line) const {
    const std::string head = result_name_ + " IS ";
    if (rest.rfind(head, 0) != 0) throw std::invalid_argument("conclusion: " + line);
    return rest.substr(head.size());
  }

  Condition condition(const std::string& rest, const std::string& line) const {
    std::vector<Condition> readings;
    for (const auto& f : kb_.factors) {
      const std::string name = condition_name(f);
      if (rest.rfind(name, 0) != 0) continue;
      const std::string text = rest.substr(name.size());
      for (const char* test : {"IS ", "< ", ">= "}) {
        if (text.rfind(test, 0) == 0 && (std::string(test) == "IS ") == !f.values.empty()) {
          readings.push_back({&f, test, text.substr(std::string(test).size())});
        }
      }
    }
    if (readings.size() != 1) throw std::invalid_argument("condition: " + line);
    return readings[0];
  }

  const testkit::KbDescription& kb_;
  std::string result_name_;
  std::vector<Rule> rules_;
};

// --- The cases ---------------------------------------------------------

struct ConsistencyCase {
  std::string name;
  std::string description;
};

void PrintTo(const ConsistencyCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<ConsistencyCase> consistency_cases() {
  std::vector<ConsistencyCase> cases;
  for (const char* name : {"AGE", "GARDEN", "LOAN", "PAINT"}) {
    cases.push_back({name, testkit::read_file(
                               testkit::source_file(std::string("examples/kb/") + name + ".kb"))});
  }
  // Single-branch questions on new factors and on asked ones, a factor
  // tested twice on one path, "#" and 12-character names, a value that
  // fills its field, a chained result.
  cases.push_back(
      {"MIXED",
       "factor #kind = big, small, ABCDEFGHIJKL\nfactor temp\n"
       "factor ABCDEFGHIJKL = calm, cross\nresult out = one, two, three, #more\n"
       "tree\n? #kind\n  ? temp < -3.5\n    ? ABCDEFGHIJKL\n      one\n      two & three\n"
       "    ? ABCDEFGHIJKL single\n      ? temp < 10\n        three\n        #more & one\n"
       "  ? #kind single\n    ? ABCDEFGHIJKL\n      two\n      ? temp < 0.25\n        one\n"
       "        two\n  #more\n"});
  // A root that is a single-branch node, twice over.
  cases.push_back(
      {"SINGLE",
       "factor A = a1, a2\nfactor B = b1, b2, b3\nresult R = x, y\n"
       "tree\n? A single\n  ? B single\n    ? B\n      x\n      ? A\n        y\n        x\n"
       "      y & x\n"});
  return cases;
}

class ConsistencyTest : public ::testing::TestWithParam<ConsistencyCase> {
 protected:
  void SetUp() override {
    const ConsistencyCase& c = GetParam();
    kb_ = testkit::parse_kb_description(c.description, c.name);
    tree_ = testkit::read_tree(c.description);
    const Translated translated = translate(kb_);
    ASSERT_EQ(translated.run.code, 0) << translated.run.screen;
    prl_ = translated.prl;
  }

  // The results of a leaf as the rules conclude them: without a "#", cut
  // to 12 characters as last words are.
  static std::vector<std::string> concluded(const std::vector<std::string>& results) {
    std::vector<std::string> values;
    for (const std::string& r : results) {
      const std::string word = r.substr(0, kNameLength);
      values.push_back(!word.empty() && word[0] == '#' ? word.substr(1) : word);
    }
    return values;
  }

  testkit::KbDescription kb_;
  std::unique_ptr<TreeNode> tree_;
  std::string prl_;
};

TEST_P(ConsistencyTest, ExactlyTheRuleOfTheLeafFires) {
  const RuleBook book(kb_, prl_);
  const Paths found = find_paths(kb_, *tree_);
  ASSERT_FALSE(found.paths.empty());
  // One rule per leaf, numbered from 1.
  for (std::size_t i = 0; i < book.rules().size(); ++i)
    EXPECT_EQ(book.rules()[i].number, static_cast<int>(i) + 1);
  EXPECT_EQ(book.rules().size(), found.paths.size() + static_cast<std::size_t>(found.unreachable));
  for (const Path& path : found.paths) {
    SCOPED_TRACE("path: " + path.trace);
    const std::vector<const Rule*> fired = book.firing(path.answers);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->conclusions, concluded(path.results)) << "rule " << fired[0]->number;
  }
}

// The C translator's output, built with the consultation runtime and given
// the same answers, shows the rule's first conclusion first.
TEST_P(ConsistencyTest, CompiledCReachesTheSameFirstResult) {
  const std::string fendlo = testkit::built_program("bin/fendlo");
  const std::string runtime = testkit::source_file("examples/runtime/consult.c");
  ASSERT_TRUE(fs::exists(fendlo)) << "the C translator is not built: " << fendlo;
  ASSERT_TRUE(fs::exists(runtime)) << "no consultation runtime: " << runtime;

  // The generated main function is named after the knowledge base, which
  // must not clash with a factor's variable (AGE has a factor AGE).
  testkit::KbDescription kb = kb_;
  for (const auto& f : kb.factors) {
    if (f.name == kb.name) kb.name += "_kb";
  }
  testkit::TempDir dir;
  testkit::write_kb(dir.path(), kb);
  testkit::ProgramRun translate_c;
  translate_c.program = fendlo;
  translate_c.args = {kb.name, "n", "y"};
  translate_c.directory = dir.path();
  const testkit::ProgramResult translated = testkit::run_program(translate_c);
  ASSERT_EQ(translated.exit_code, 0) << translated.out << translated.err;

  // A chained result hands the consultation over to a routine of its own.
  testkit::write_file(dir.path() / "chains.c", testkit::chain_routines(kb));
  testkit::ProgramRun compile;
  compile.program = KBTOOLS_C_COMPILER;
  // The generated file's extension is not one the compiler takes for C.
  compile.args = {"-std=gnu89", "-DKB_FUNCTION=" + kb.name, "-o", "consult"};
  compile.args.insert(compile.args.end(), {"-x", "c", kb.name + ".C", "-x", "none", runtime});
  compile.args.push_back("chains.c");
  compile.directory = dir.path();
  compile.timeout_seconds = 120;
  const testkit::ProgramResult compiled = testkit::run_program(compile);
  ASSERT_EQ(compiled.exit_code, 0) << compiled.err;

  const RuleBook book(kb_, prl_);
  const std::string shown = stored(kb.factors.back().name) + ": ";
  const Paths found = find_paths(kb_, *tree_);
  for (const Path& path : found.paths) {
    SCOPED_TRACE("path: " + path.trace);
    testkit::ProgramRun consult;
    consult.program = (dir.path() / "consult").string();
    consult.input = "";
    for (const std::string& answer : path.asked) *consult.input += answer + "\n";
    consult.directory = dir.path();
    const testkit::ProgramResult run = testkit::run_program(consult);
    const std::size_t at = run.out.find(shown);
    ASSERT_NE(at, std::string::npos) << "exit " << run.exit_code << "\n" << run.out << run.err;
    std::string first =
        run.out.substr(at + shown.size(), run.out.find('\n', at) - at - shown.size());
    if (!first.empty() && first[0] == '#') first.erase(0, 1);
    const std::vector<const Rule*> fired = book.firing(path.answers);
    ASSERT_EQ(fired.size(), 1u);
    ASSERT_FALSE(fired[0]->conclusions.empty());
    EXPECT_EQ(first, fired[0]->conclusions[0]) << "rule " << fired[0]->number << "\n" << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(KnowledgeBases, ConsistencyTest, ::testing::ValuesIn(consistency_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace toprl
