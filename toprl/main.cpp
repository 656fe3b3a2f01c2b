#include "console/run_main.h"
#include "console/std_console.h"
#include "toprl/fendwyn.h"

int main(int argc, char** argv) {
  const auto console = console::make_std_console();
  const auto args = console::arguments(argc, argv);
  return console::run_main("fendwyn", [&] { return toprl::run_fendwyn(args, *console); });
}
