// Names as the generated files write them.
#pragma once

#include <string_view>

namespace kbread {

// The name without a leading "#" (which marks a chained result or a name
// that stands apart); any other name unchanged.
std::string_view without_hash(std::string_view name);

}  // namespace kbread
