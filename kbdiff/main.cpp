/*
 * Builds the whole report in memory, writes it to standard output only once the comparison has
 * returned, and hands run_main the status that run_kbdiff gave.
 */
#include <cerrno>
#include <cstdio>

#include "console/help_version.h"
#include "console/program_exit.h"
#include "console/run_main.h"
#include "kbdiff/kbdiff.h"
#include "kbdiff/messages.h"
#include "kbread/error_stop.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(kbdiff::kProgram, [&] {
    if (console::answer_help_or_version(args, kbdiff::kHelp)) return 0;
    const auto errors = kbread::make_fault_console(std::string(kbdiff::kProgram));
    std::string report;
    const int code = kbdiff::run_kbdiff(args, report, *errors);
    // A failed write need not set errno; zero here makes it show as EIO, not as a stale error.
    errno = 0;
    if (std::fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
        std::fflush(stdout) != 0) {
      console::throw_io_failure("standard output", errno != 0 ? errno : EIO);
    }
    return code;
  });
}
