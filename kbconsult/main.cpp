/*
 * Parses the command line, answers a request for help or the version without consulting, and
 * otherwise runs the consultation; its result goes back through run_main, which encloses the
 * parsing too.
 */
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include <cstdio>

#include "console/help_version.h"
#include "console/run_main.h"
#include "console/std_console.h"
#include "kbconsult/kbconsult.h"
#include "kbconsult/messages.h"
#include "kbread/error_stop.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(kbconsult::kProgram, [&] {
    if (console::answer_help_or_version(args, kbconsult::kHelp)) return 0;
    std::string error;
    auto options = kbconsult::parse_options(args, error);
    // This relies on usage_error not returning: options is empty here and is dereferenced on the
    // next line.
    if (!options) console::usage_error(kbconsult::kProgram, error);
    options->terminal = isatty(0) == 1 && isatty(1) == 1;
    const auto std_console = console::make_std_console();
    // Faults are reported on standard error, a text stream: "\n" ends a line.
    kbread::CompanionConsole console(kbconsult::kProgram, *std_console, [](std::string_view text) {
      std::fwrite(text.data(), 1, text.size(), stderr);
      std::fflush(stderr);
    });
    return kbconsult::run_kbconsult(*options, console);
  });
}
