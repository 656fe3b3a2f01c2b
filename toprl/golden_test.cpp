// The example knowledge bases translate to their committed .PRL files, byte
// for byte.
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/temp_dir.h"
#include "toprl/test_support.h"

namespace toprl {
namespace {

namespace fs = std::filesystem;

// Each example name is one parameter and goes through both tests, in process and as a program, so
// a difference between the two points at main.cpp or the real console.
class PrlGoldenTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Copies the example's .KBM and .RUL into the scratch directory.
  void SetUp() override {
    for (const char* extension : {".KBM", ".RUL"}) {
      fs::copy_file(testkit::source_file("examples/kb/" + GetParam() + extension),
                    dir_.path() / (GetParam() + extension));
    }
  }

  // golden_mismatch returns an empty string when the bytes agree; otherwise its text appears in
  // the failure message.
  void expect_golden() {
    EXPECT_EQ(
        testkit::golden_mismatch(GetParam() + ".PRL",
                                 testkit::read_file(dir_.path() / (GetParam() + ".PRL")), "toprl"),
        "");
  }

  testkit::TempDir dir_;
};

TEST_P(PrlGoldenTest, InProcessRunReproducesTheGoldenFile) {
  const RunResult run = run_in(dir_.path(), {GetParam()});
  EXPECT_EQ(run.code, 0) << run.screen << run.failure;
  expect_golden();
}

TEST_P(PrlGoldenTest, ProgramReproducesTheGoldenFile) {
  const testkit::ProgramResult result = run_binary(dir_.path(), {GetParam()});
  EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
  EXPECT_EQ(result.err, "");
  expect_golden();
}

// The example name becomes part of the test name, so a new entry in kExamples must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Examples, PrlGoldenTest, ::testing::ValuesIn(testkit::kExamples),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace toprl
