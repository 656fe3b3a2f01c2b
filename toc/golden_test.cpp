// Each example knowledge base beside its expected C file, translated with
// text and function calls included. A mismatch names the first differing
// line and leaves the actual output in the build tree for a diff; after an
// intended change, `fendlo NAME y y` in a copy of the example renews it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"
#include "toc/toc_test_support.h"

namespace toc {
namespace {

namespace fs = std::filesystem;

class GoldenTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, ReproducesTheExampleToTheByte) {
  const std::string& name = GetParam();
  testkit::TempDir dir;
  test::copy_example(name, dir.path());
  const test::Outcome outcome = test::run_in(dir.path(), {name, "y", "y"}, "", name + ".C");
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  const std::string expected =
      testkit::read_file(testkit::source_file("examples/kb/" + name + ".C"));
  ASSERT_FALSE(expected.empty()) << "examples/kb/" << name << ".C is missing";
  if (outcome.output != expected) {
    const fs::path actual = fs::path(KBTOOLS_BINARY_DIR) / "toc" / "golden-actual" / (name + ".C");
    fs::create_directories(actual.parent_path());
    testkit::write_file(actual, outcome.output);
    ADD_FAILURE() << name << ".C: " << test::first_difference(expected, outcome.output)
                  << "\n  actual output left in " << actual.string();
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, GoldenTest, testing::ValuesIn(test::kExamples),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace toc
