// How the translators write a numeric factor's threshold.
#pragma once

#include <string>

namespace kbread {

// Fixed point with two decimals, rounded, no leading blanks: what C's
// "%.2f" writes (2.5 gives 2.50, -1 gives -1.00, 1234.567 gives 1234.57).
std::string threshold_text(double threshold);

}  // namespace kbread
