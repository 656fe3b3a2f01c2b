// glimpane: shows a labelled paragraph of a help file in a framed window.
#include "console/help_version.h"
#include "console/run_main.h"
#include "helpview/glimpane.h"
#include "helpview/messages.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = console::arguments(argc, argv);
  return console::run_main("glimpane", [&] {
    if (console::answer_help_or_version(args, helpview::kHelp)) return 0;
    return helpview::run_on_terminal(console::without_end_of_options(args));
  });
}
