// The report of several knowledge bases' findings, written straight from
// their records into a block buffer: no string is made for a finding, and
// each name is made printable (or a JSON string) once. The bytes are those
// of write_report() over the finding_list() of each, one after the other,
// each line ended by "\n".
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "kbcheck/findings.h"

namespace kbcheck {

// Gives `out` the report a block at a time (about 64 KB; the last one
// shorter, none for no text).
void write_findings(const std::vector<Findings>& all, bool json,
                    const std::function<void(std::string_view)>& out);

}  // namespace kbcheck
