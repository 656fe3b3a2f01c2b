#include "helpview/glimpane.h"

#include <string>

#include "console/screen_console.h"
#include "helpview/command_line.h"
#include "helpview/commands.h"
#include "helpview/help_file.h"
#include "helpview/help_window.h"
#include "helpview/messages.h"

namespace helpview {

int run_glimpane(const std::vector<std::string>& args, ViewerIo& io) {
  const ViewerArguments arguments = take_arguments(args);

  std::unique_ptr<console::TextFileReader> reader = io.open_help(arguments.help_file);
  if (!reader) {
    io.console.write_line(std::string(kCantFindFile) + arguments.help_file);
    error_wait(io.console, kFileMissing, io.ascii_pictures);
  }
  HelpFile file(std::move(reader));

  if (!window_is_usable(arguments.corners, io.terminal_size)) {
    error_wait(io.console, kBadWindow, io.ascii_pictures);
  }

  console::ScreenConsole window_console(io.screen, io.console, io.show);
  HelpWindow window(io.screen, window_console, io.printer, file, arguments.corners);
  window.key_prompt = arguments.key_prompt;
  window.ascii_pictures = io.ascii_pictures;
  if (arguments.whole_file) window.marker = kWholeFileMarker;
  open_window(window);

  if (arguments.whole_file) {
    window.first_line = 1;
  } else {
    const std::optional<std::uint64_t> first_line = find_paragraph(file, arguments.label);
    if (!first_line) error_wait(window_console, kNoParagraph, io.ascii_pictures);
    window.first_line = *first_line;
  }
  return page_through(window);
}

}  // namespace helpview
