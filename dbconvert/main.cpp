#include <unistd.h>

#include "console/run_main.h"
#include "console/std_console.h"
#include "dbconvert/dbload.h"

int main(int argc, char** argv) {
  auto console = console::make_std_console();
  dbconvert::RunOptions options;
  // A person watching a terminal needs no more than a few counts a second.
  if (isatty(STDOUT_FILENO) == 1) options.progress = dbconvert::ProgressMode::kThrottled;
  return console::run_main("dbload", [&] {
    return dbconvert::run_dbload(*console, console::arguments(argc, argv), options);
  });
}
