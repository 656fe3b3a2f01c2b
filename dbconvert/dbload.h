// The converter dbload from start to end: banner, file names and input
// form, descriptor, dBASE header, the records with a progress line, the end
// mark, the record count patched into the header, and the summary.
//
//   dbload [--utf8] [--codepage-mark] [ascii-file [descriptor-file [dbase-file]]] [/c | /f]
//   dbload --check [--utf8] [ascii-file [descriptor-file]] [/c | /f]
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "dbconvert/limits.h"
#include "dbconvert/progress_line.h"

namespace dbconvert {

// Writes one line (given without its line end) on standard error.
void warn_on_standard_error(std::string_view line);

struct RunOptions {
  // kThrottled for a person at a terminal, who also sees each finding of a
  // check at once.
  ProgressMode progress = ProgressMode::kEveryRecord;
  Clock clock = steady_clock_ms();
  // More records than this are refused (the dBASE header counts in 32 bits).
  std::uint64_t max_records = kMaxRecords;
  // --check: no file is written; the findings of record_check.h instead.
  bool check = false;
  // --utf8: the ASCII file is UTF-8 (delimited forms only).
  bool utf8 = false;
  // --codepage-mark: the header says that the text is code page 437, as it
  // does after a --utf8 conversion, whose text is code page 437 by making.
  bool codepage_mark = false;
  // Where a conversion's warnings go, a line at a time: two fields whose
  // names the cut makes one.
  std::function<void(std::string_view)> warn = warn_on_standard_error;
};

// Takes the options "--check", "--utf8" and "--codepage-mark" (anywhere, in any order) off
// `args` into `options`. Returns false when they cannot be used with the
// switch that the rest gives: --utf8 with the fixed-width form.
bool take_options(std::vector<std::string>& args, RunOptions& options);

// Runs dbload with the arguments after the program's name and its options
// taken off; returns the exit code (0 after a completed run; for a check 0
// or 1). A fault that dbload reports ends the run with ProgramExit{99}.
int run_dbload(console::Console& console, const std::vector<std::string>& args,
               const RunOptions& options = {});

}  // namespace dbconvert
