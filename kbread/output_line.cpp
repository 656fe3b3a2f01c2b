#include "kbread/output_line.h"

#include <algorithm>
#include <string>

#include "kbread/limits.h"

namespace kbread {

namespace {

// The deepest margin is a few blanks per level of the deepest nesting the
// reader allows; twice that is room enough. A copy may go a step past it.
constexpr std::size_t kMostBlanks = 8 * (static_cast<std::size_t>(kMaxNesting) + 2);
const std::string kBlanks(kMostBlanks + detail::kBlankStep, ' ');

}  // namespace

namespace detail {
const char* const kBlankRun = kBlanks.data();
}  // namespace detail

Blanks::operator std::string_view() const { return std::string_view(kBlanks).substr(0, count); }

Blanks blanks(std::size_t count) { return Blanks{std::min(count, kMostBlanks)}; }

}  // namespace kbread
