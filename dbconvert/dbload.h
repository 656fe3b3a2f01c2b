// The converter dbload from start to end: banner, file names and input
// form, descriptor, dBASE header, the records with a progress line, the end
// mark, the record count patched into the header, and the summary.
//
//   dbload [ascii-file [descriptor-file [dbase-file]]] [/c | /f]
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "dbconvert/limits.h"
#include "dbconvert/progress_line.h"

namespace dbconvert {

struct RunOptions {
  ProgressMode progress = ProgressMode::kEveryRecord;
  Clock clock = steady_clock_ms();
  // More records than this are refused (the dBASE header counts in 32 bits).
  std::uint64_t max_records = kMaxRecords;
};

// Runs dbload with the arguments after the program's name; returns the
// exit code (0 after a completed run). A fault that dbload reports ends the
// run with ProgramExit{99}.
int run_dbload(console::Console& console, const std::vector<std::string>& args,
               const RunOptions& options = {});

}  // namespace dbconvert
