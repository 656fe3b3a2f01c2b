/*
 * Hands the command line to the program inside console::run_main, unless a request for help or the
 * version answers it.
 */
#include "console/help_version.h"
#include "console/run_main.h"
#include "kbinduce/kbinduce.h"
#include "kbinduce/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(kbinduce::kProgram, [&] {
    if (console::answer_help_or_version(args, kbinduce::kHelp)) return 0;
    return kbinduce::run_kbinduce(args);
  });
}
