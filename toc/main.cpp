/*
 * Answers a help or version request with 0 before any console is made, and otherwise runs the
 * translator on the standard console.
 */
#include "console/help_version.h"
#include "console/run_main.h"
#include "console/std_console.h"
#include "toc/fendlo.h"
#include "toc/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("fendlo", [&] {
    if (console::answer_help_or_version(args, toc::kHelp)) return 0;
    const auto console = console::make_std_console();
    return toc::run_fendlo(console::without_end_of_options(args), *console);
  });
}
