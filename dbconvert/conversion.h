// What every part of a dbload run shares: the console, the number of the
// record being converted and the progress line, and the one error report
// through which every fatal condition ends the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "dbconvert/progress_line.h"

namespace dbconvert {

struct Conversion {
  explicit Conversion(console::Console& c) : console(c) {}

  console::Console& console;
  // 0 until the conversion starts; then the record being converted,
  // counted from 1. Wide enough for every count a dBASE file can hold.
  std::uint64_t record_number = 0;
  // The progress line while the conversion runs, else null.
  ProgressLine* progress = nullptr;
  // While a check runs: its lines not yet written (each with its line end),
  // which go out before a report.
  std::string* pending_lines = nullptr;
};

// Writes "at record " N ": " and the two texts (each cut to 120 characters)
// as one line, right where the cursor stands, and ends the run with exit
// code 99. There is no wait for a key.
[[noreturn]] void report_error(Conversion& conversion, std::string_view first,
                               std::string_view second);

}  // namespace dbconvert
