// Each example knowledge base beside its expected C file, translated with
// text and function calls included. A mismatch names the first differing
// line and leaves the actual output in the build tree for a diff; after an
// intended change, `fendlo NAME y y` in a copy of the example renews it.
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/temp_dir.h"
#include "toc/test_support.h"

namespace toc {
namespace {

class GoldenTest : public testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, ReproducesTheExampleToTheByte) {
  const std::string& name = GetParam();
  testkit::TempDir dir;
  test::copy_example(name, dir.path());
  const test::Outcome outcome = test::run_in(dir.path(), {name, "y", "y"}, "", name + ".C");
  ASSERT_EQ(outcome.exit_code, 0) << outcome.console;
  EXPECT_EQ(testkit::golden_mismatch(name + ".C", outcome.output, "toc"), "");
}

INSTANTIATE_TEST_SUITE_P(Examples, GoldenTest, testing::ValuesIn(testkit::kExamples),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace toc
