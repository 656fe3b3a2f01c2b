/*
 * Answers a request for help or the version first, returning 0, and otherwise hands the arguments
 * to run_kbbuild.
 */
#include "console/help_version.h"
#include "console/run_main.h"
#include "kbbuild/kbbuild.h"
#include "kbbuild/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("kbbuild", [&] {
    if (console::answer_help_or_version(args, kbbuild::kHelp)) return 0;
    return kbbuild::run_kbbuild(args);
  });
}
