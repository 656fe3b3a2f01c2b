// kbcheck: reports the defects of knowledge bases.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbcheck/checks.h"

namespace kbcheck {

// Appends `text` to `out` as kbread::printable shows it.
void append_printable(std::string& out, std::string_view text);

// One finding's line of the report: text, or its JSON object without the
// comma that follows all but the last one.
std::string finding_line(const Finding& finding, bool json);

// The report of the findings, one line each (text) or one JSON document,
// given to `line` one line at a time.
void write_report(const std::vector<Finding>& findings, bool json,
                  const std::function<void(const std::string&)>& line);
// The same lines in memory.
std::vector<std::string> report_lines(const std::vector<Finding>& findings, bool json);

// One run: the report on `out` (lines ended by "\n", which a text stream
// ends as the platform does); 0 without findings, 1 with findings, 2 for a
// usage error (its lines on `errors`), 99 for a fault of the files. A
// failed write raises console::IoFailure.
int run_kbcheck(const std::vector<std::string>& args, std::FILE* out, console::Console& errors);

}  // namespace kbcheck
