// The report of several knowledge bases' findings, written straight from
// their records into a block buffer: no string is made for a finding, and
// each name is made printable (or a JSON string) once. The bytes are those
// of write_report() over the finding_list() of each, one after the other,
// each line ended by "\n".
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "kbcheck/findings.h"

namespace kbcheck {

// The size of the report's blocks: large, since a system writes a file
// faster in fewer, larger writes (a report of 17 MB in blocks of 1 MB took
// about a tenth less time than in blocks of 64 KB).
inline constexpr std::size_t kReportBlock = std::size_t{1} << 20;

// Gives `out` the report a block of `block_size` bytes (64 or more) at a
// time (the last one shorter, a text longer than a block on its own, none
// for no text).
void write_findings(const std::vector<Findings>& all, bool json,
                    const std::function<void(std::string_view)>& out,
                    std::size_t block_size = kReportBlock);

}  // namespace kbcheck
