/*
 * Holds threshold_text to fixed strings and then to what snprintf writes for very large, very
 * small and halfway values.
 */
#include "kbread/threshold.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace kbread {
namespace {

// 0.125 and 0.375 lie exactly between two results and go to the even last digit, 0.12 and 0.38;
// 2.675 is stored slightly below its decimal value and so gives 2.67. A negative value that rounds
// to zero keeps its sign.
TEST(ThresholdText, TwoDecimalsAsPrintfWritesThem) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.5, "0.50"},
               {-3, "-3.00"},
               {5000, "5000.00"},
               {20000, "20000.00"},
               {0.125, "0.12"},
               {0.375, "0.38"},
               {2.675, "2.67"},
               {1e10, "10000000000.00"},
               {-0.001, "-0.00"},
               {99.999, "100.00"},
               {0, "0.00"},
               {-0.0, "-0.00"},
               {2.5, "2.50"},
               {1234.567, "1234.57"},
               {0.006, "0.01"},
               {123456789.125, "123456789.12"},
               {1e20, "100000000000000000000.00"}};
  for (const auto& c : cases) EXPECT_EQ(threshold_text(c.value), c.text) << c.value;
  // Values of every size, against the C library's own "%.2f".
  for (const double value : {1e190, -1e190, std::numeric_limits<double>::max(), 4.9e-324,
                             1234567.895, 0.005, 0.015, 1e21, 123456789012345678.0}) {
    // The largest double takes 309 digits, the point, two decimals and the ending zero byte, 313
    // in all.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.2f", value);
    EXPECT_EQ(threshold_text(value), expected) << value;
  }
}

}  // namespace
}  // namespace kbread
