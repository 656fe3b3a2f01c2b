/*
 * Answers a help or version request with status 0 before any console is made, and otherwise hands
 * the arguments to run_fendwyn and returns its result.
 */
#include "console/help_version.h"
#include "console/run_main.h"
#include "console/std_console.h"
#include "toprl/fendwyn.h"
#include "toprl/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("fendwyn", [&] {
    if (console::answer_help_or_version(args, toprl::kHelp)) return 0;
    const auto console = console::make_std_console();
    return toprl::run_fendwyn(console::without_end_of_options(args), *console);
  });
}
