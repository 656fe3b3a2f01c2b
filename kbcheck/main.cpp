/*
 * Answers a help or version request first, so neither needs a knowledge base name; otherwise the
 * code handed to console::run_main is that of run_kbcheck.
 */
#include <cstdio>

#include "console/help_version.h"
#include "console/run_main.h"
#include "kbcheck/kbcheck.h"
#include "kbcheck/messages.h"
#include "kbread/error_stop.h"

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(kbcheck::kProgram, [&] {
    if (console::answer_help_or_version(args, kbcheck::kHelp)) return 0;
    const auto errors = kbread::make_fault_console(std::string(kbcheck::kProgram));
    const int code = kbcheck::run_kbcheck(args, stdout, *errors);
    return code;
  });
}
