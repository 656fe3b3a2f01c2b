// kbcheck: reports the defects of knowledge bases.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbcheck/checks.h"

namespace kbcheck {

// The report of the findings, one line each (text) or one JSON document.
std::vector<std::string> report_lines(const std::vector<Finding>& findings, bool json);

// One run: the report into `out` (lines ended by "\n"); 0 without
// findings, 1 with findings, 2 for a usage error (its lines on `errors`),
// 99 for a fault of the files.
int run_kbcheck(const std::vector<std::string>& args, std::string& out, console::Console& errors);

}  // namespace kbcheck
