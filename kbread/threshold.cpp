#include "kbread/threshold.h"

#include <charconv>

namespace kbread {

std::string threshold_text(double threshold) {
  char text[400];  // the largest double has 309 digits before the point
  const auto written =
      std::to_chars(text, text + sizeof text, threshold, std::chars_format::fixed, 2);
  return std::string(text, written.ptr);
}

}  // namespace kbread
