/*
 * Checks the text that first_difference gives for small inputs, then golden_mismatch on an
 * example's real golden file, including the copy it leaves in the build tree.
 */
#include "testkit/golden.h"

#include <gtest/gtest.h>

#include "testkit/run_program.h"
#include "testkit/temp_dir.h"

namespace testkit {
namespace {

TEST(FirstDifference, NamesTheFirstLineThatDiffersAndShowsBoth) {
  const struct {
    const char* expected;
    const char* actual;
    const char* difference;
  } cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n", ""},
      {"", "", ""},
      {"a\r\nb\r\n", "a\r\nc\r\n", "line 2:\n  expected: \"b\\r\\n\"\n  actual:   \"c\\r\\n\""},
      {"a\r\n", "a\n", "line 1:\n  expected: \"a\\r\\n\"\n  actual:   \"a\\n\""},
      {"a\r\nb\r\n", "a\r\n", "line 2:\n  expected: \"b\\r\\n\"\n  actual:   (end of file)"},
      {"a", "a\r\nmore\r\n", "line 1:\n  expected: \"a\"\n  actual:   \"a\\r\\n\""},
      {"x\x01\xff\n", "x\n", "line 1:\n  expected: \"x\\x01\\xFF\\n\"\n  actual:   \"x\\n\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_difference(c.expected, c.actual), c.difference) << c.expected;
  }
}

TEST(GoldenMismatch, LeavesTheActualOutputAndSaysWhere) {
  const std::string expected = read_file(source_file("examples/kb/PAINT.PRL"));
  // Without the golden file's text the comparisons below would prove nothing, so the test ends
  // here if it is empty.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(golden_mismatch("PAINT.PRL", expected, "testkit"), "");
  const std::string changed = expected + "one more line\r\n";
  const std::string mismatch = golden_mismatch("PAINT.PRL", changed, "testkit");
  EXPECT_NE(mismatch.find("PAINT.PRL differs at line "), std::string::npos) << mismatch;
  const std::string kept = std::string(KBTOOLS_BINARY_DIR) + "/testkit/golden-actual/PAINT.PRL";
  EXPECT_NE(mismatch.find("actual output left in " + kept), std::string::npos) << mismatch;
  EXPECT_EQ(read_file(kept), changed);
  // The check for a missing file comes before the comparison, so an empty output does not pass as
  // equal to it.
  EXPECT_EQ(golden_mismatch("NONE.PRL", "", "testkit"), "examples/kb/NONE.PRL is missing");
}

}  // namespace
}  // namespace testkit
