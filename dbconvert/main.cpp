/*
 * Turns the arguments of dbload into file names and options, chooses the console and the progress
 * mode, and starts the conversion, all inside console::run_main.
 */
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/help_version.h"
#include "console/run_main.h"
#include "console/std_console.h"
#include "dbconvert/dbload.h"
#include "dbconvert/messages.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main("dbload", [&] {
    // Help and version come before the options are checked, so a usage error in the other
    // arguments does not hide them.
    if (console::answer_help_or_version(args, dbconvert::messages::kHelp)) return 0;
    dbconvert::RunOptions options;
    auto names = args;
    if (!dbconvert::take_options(names, options)) {
      console::usage_error("dbload", dbconvert::messages::kUtf8NotFixed);
    }
    auto console = console::make_std_console();
    // A person watching a terminal needs no more than a few counts a second.
    if (isatty(STDOUT_FILENO) == 1) options.progress = dbconvert::ProgressMode::kThrottled;
    return dbconvert::run_dbload(*console, names, options);
  });
}
