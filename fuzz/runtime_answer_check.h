// The check that the consultation runtime for generated C reads an answer
// line as kbconsult does: the same line taken or refused, and a number on
// the same side of every threshold that the runtime can tell apart.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// Empty when the runtime and kbconsult take the first line of `bytes`
// alike; otherwise what differs.
std::string runtime_disagreement(std::string_view bytes);

}  // namespace fuzz
