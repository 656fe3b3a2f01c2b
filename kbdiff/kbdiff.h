// kbdiff: says what an edit changed in a knowledge base.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace kbdiff {

// One run: the report into `out` (lines ended by "\n"); 0 when every
// answer gets the same conclusions, 1 when some do not, 2 for a usage
// error (its lines on `errors`), 99 for a fault of the files.
int run_kbdiff(const std::vector<std::string>& args, std::string& out, console::Console& errors);

}  // namespace kbdiff
