/*
 * Answers a request for help or the version before a console is made; otherwise fendmir runs on
 * the standard console and its result becomes the exit code.
 */
#include "console/help_version.h"
#include "console/run_main.h"
#include "console/std_console.h"
#include "topascal/fendmir.h"
#include "topascal/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(topascal::kProgram, [&] {
    if (console::answer_help_or_version(args, topascal::kHelp)) return 0;
    const auto console = console::make_std_console();
    return topascal::run_fendmir(console::without_end_of_options(args), *console);
  });
}
