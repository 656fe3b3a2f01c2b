// The peer test: the generated C of each example knowledge base is built
// with the system C compiler in C89 mode together with the consultation
// runtime, and run with scripted answers along every path of its tree. What
// the program shows and returns must be the leaf that the tree gives.
//
// The expected leaves come from a model of the tree read from the example's
// description (testkit/kb_builder.h), not from the translator.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "testkit/c_chains.h"
#include "testkit/golden.h"
#include "testkit/kb_builder.h"
#include "testkit/kb_tree.h"
#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "toc/test_support.h"

namespace toc {
namespace {

namespace fs = std::filesystem;

using testkit::TreeNode;

std::string c_compiler() {
  return KBTOOLS_C_COMPILER;
}

int value_number(const testkit::KbFactor& result, const std::string& value) {
  for (std::size_t v = 0; v < result.values.size(); ++v) {
    if (result.values[v] == value) return static_cast<int>(v) + 1;
  }
  return -1;
}

// Every example, and one more with a "#" factor, a negative threshold, a
// factor asked in sibling branches and a single-branch node on a new factor.
struct PeerCase {
  std::string name;
  std::string description;
};

std::vector<PeerCase> peer_cases() {
  std::vector<PeerCase> cases;
  for (const std::string& name : testkit::kExamples) {
    cases.push_back(
        {name, testkit::read_file(testkit::source_file("examples/kb/" + name + ".kb"))});
  }
  cases.push_back({"EXTRA",
                   "factor #kind = big, small\nfactor temp\nfactor mood = calm, cross, sleepy\n"
                   "result out = one, two, three, #more\n"
                   "tree\n? #kind\n  ? temp < -3.5\n    ? mood\n      one\n      two & three\n"
                   "      #more & one\n    ? mood single\n      three\n  ? mood\n    two\n"
                   "    ? temp < 10\n      one\n      two\n    #more\n"});
  return cases;
}

// Test listings show a case by its name.
void PrintTo(const PeerCase& c, std::ostream* os) {
  *os << c.name;
}

class GeneratedCTest : public testing::TestWithParam<PeerCase> {};

TEST_P(GeneratedCTest, CompiledConsultationAnswersAsTheTreeDoes) {
  const PeerCase& c = GetParam();
  const testkit::KbDescription kb = testkit::parse_kb_description(c.description, c.name);
  // The main function is named after the knowledge base; where a factor has
  // the same name (AGE) the two would clash in C, so such a base is
  // translated under another name.
  std::string base = c.name;
  for (const auto& f : kb.factors) {
    if (f.name == base) base += "_kb";
  }
  testkit::TempDir dir;
  testkit::KbDescription renamed = kb;
  renamed.name = base;
  testkit::write_kb(dir.path(), renamed);
  const test::Outcome translated = test::run_in(dir.path(), {base, "y", "y"}, "", base + ".C");
  ASSERT_EQ(translated.exit_code, 0) << translated.console;

  // The routines of chained results hand over through the runtime.
  testkit::write_file(dir.path() / "chains.c", testkit::chain_routines(kb));

  const std::string program = (dir.path() / "consult").string();
  const auto compiled = testkit::run_program(
      {c_compiler(),
       {"-std=gnu89", "-DKB_FUNCTION=" + base, "-o", program, "-x", "c", base + ".C", "-x", "none",
        testkit::source_file("examples/runtime/consult.c"), "chains.c"},
       std::nullopt,
       dir.path(),
       120});
  ASSERT_EQ(compiled.exit_code, 0) << c_compiler() << ":\n" << compiled.err;

  const std::unique_ptr<TreeNode> tree = testkit::read_tree(c.description);
  const testkit::TreePaths paths = testkit::tree_paths(kb, *tree);
  // Every leaf of these trees can be reached.
  ASSERT_EQ(paths.unreachable, 0);
  ASSERT_FALSE(paths.paths.empty());
  const testkit::KbFactor& result = kb.factors.back();
  for (const testkit::TreePath& path : paths.paths) {
    std::string input;
    for (const auto& answer : testkit::asked_answers(path)) input += answer + "\n";
    const auto run = testkit::run_program({program, {}, input, dir.path(), 30});
    const std::vector<std::string>& results = path.leaf->results;
    std::string shown;
    // A chained result is shown without its #, as kbconsult shows it.
    for (const auto& r : results)
      shown += result.name + ": " + (r[0] == '#' ? r.substr(1) : r) + "\n";
    SCOPED_TRACE("path: " + path.trace + " answers: " + input);
    // The conclusions close the dialogue; a chained result hands over last.
    const std::string& first = results[0];
    const std::string ending =
        shown + (first[0] == '#' ? "handing over to " + first.substr(1) + "\n" : "");
    ASSERT_GE(run.out.size(), ending.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << run.out;
    EXPECT_EQ(run.exit_code, value_number(result, first)) << run.out << run.err;
    EXPECT_EQ(run.err, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, GeneratedCTest, testing::ValuesIn(peer_cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace toc
