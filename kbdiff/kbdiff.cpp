/*
 * Turns the command's arguments into one comparison by diff_files and its outcome into report text
 * and an exit code.
 */
#include "kbdiff/kbdiff.h"

#include "kbcheck/reading.h"
#include "kbdiff/diff.h"
#include "kbdiff/messages.h"
#include "kbread/error_stop.h"

namespace kbdiff {

int run_kbdiff(const std::vector<std::string>& args, std::string& out, console::Console& errors) {
  std::string error;
  const auto request = kbcheck::read_request(args, error);
  // Without a request, error holds the reason; with one, the count of names is what is wrong.
  if (!request || request->names.size() != 2) {
    errors.write_line(std::string(kProgram) + ": " + (request ? std::string(kTwoNames) : error));
    errors.write_line(kTryHelp);
    return 2;
  }
  try {
    const Difference d = diff_files(errors, kbcheck::kb_base_name(request->names[0]),
                                    kbcheck::kb_base_name(request->names[1]));
    for (const std::string& line : report_lines(d, request->json)) out += line + "\n";
    // Only regions count: a factor or value added without a changed conclusion is reported, yet
    // gives 0.
    return d.regions.empty() ? 0 : 1;
  } catch (const kbread::ErrorStopped& stop) {
    return stop.code;
  }
}

}  // namespace kbdiff
