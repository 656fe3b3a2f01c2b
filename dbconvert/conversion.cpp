/*
 * Ends a run on a fatal condition: waiting output goes out first, then one report line, then a
 * ProgramExit unwinds to whoever catches it.
 */
#include "dbconvert/conversion.h"

#include <string>

#include "console/program_exit.h"
#include "console/text.h"
#include "dbconvert/limits.h"
#include "dbconvert/messages.h"

namespace dbconvert {

void report_error(Conversion& conversion, std::string_view first, std::string_view second) {
  if (conversion.progress != nullptr) conversion.progress->flush_before_report();
  // Held lines belong before the report; clearing them keeps a later flush from writing them
  // twice.
  if (conversion.pending_lines != nullptr && !conversion.pending_lines->empty()) {
    conversion.console.write(*conversion.pending_lines);
    conversion.pending_lines->clear();
  }
  std::string line(messages::kAtRecord);
  line += std::to_string(conversion.record_number);
  line += messages::kAfterNumber;
  line += console::cut(first, kMaxReportText);
  line += console::cut(second, kMaxReportText);
  conversion.console.write_line(line);
  throw console::ProgramExit{99};
}

}  // namespace dbconvert
