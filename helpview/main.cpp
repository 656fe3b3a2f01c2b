// glimpane: shows a labelled paragraph of a help file in a framed window.
#include "console/run_main.h"
#include "helpview/glimpane.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = console::arguments(argc, argv);
  return console::run_main("glimpane", [&] { return helpview::run_on_terminal(args); });
}
