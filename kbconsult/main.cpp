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

int main(int argc, char** argv) {
  const auto args = console::arguments(argc, argv);
  return console::run_main(kbconsult::kProgram, [&] {
    if (console::answer_help_or_version(args, kbconsult::kHelp)) return 0;
    std::string error;
    auto options = kbconsult::parse_options(args, error);
    if (!options) {
      std::fprintf(stderr, "%s: %s\n%s\n", kbconsult::kProgram, error.c_str(),
                   kbconsult::kTryHelp.data());
      return 2;
    }
    options->terminal = isatty(0) == 1 && isatty(1) == 1;
    const auto console = console::make_std_console();
    return kbconsult::run_kbconsult(*options, *console);
  });
}
