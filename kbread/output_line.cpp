#include "kbread/output_line.h"

#include <algorithm>
#include <string>

#include "kbread/limits.h"

namespace kbread {

std::string_view blanks(std::size_t count) {
  // The deepest margin is a few blanks per level of the deepest nesting
  // the reader allows; twice that is room enough.
  static const std::string kBlanks(8 * (static_cast<std::size_t>(kMaxNesting) + 2), ' ');
  return std::string_view(kBlanks).substr(0, std::min(count, kBlanks.size()));
}

}  // namespace kbread
