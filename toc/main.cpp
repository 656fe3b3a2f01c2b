#include "console/run_main.h"
#include "console/std_console.h"
#include "toc/fendlo.h"

int main(int argc, char** argv) {
  return console::run_main("fendlo", [&] {
    const auto console = console::make_std_console();
    return toc::run_fendlo(console::arguments(argc, argv), *console);
  });
}
