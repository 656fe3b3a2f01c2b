#include "console/run_main.h"
#include "console/std_console.h"
#include "topascal/fendmir.h"
#include "topascal/messages.h"

int main(int argc, char** argv) {
  const auto console = console::make_std_console();
  const auto args = console::arguments(argc, argv);
  return console::run_main(topascal::kProgram,
                           [&] { return topascal::run_fendmir(args, *console); });
}
