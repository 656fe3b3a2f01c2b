#include "helpview/glimpane.h"

#include <cstdint>
#include <string>

#include "console/screen_console.h"
#include "helpview/command_line.h"
#include "helpview/commands.h"
#include "helpview/help_file.h"
#include "helpview/help_window.h"
#include "helpview/keys_aside.h"
#include "helpview/messages.h"

namespace helpview {
namespace {

// The user left while the help text or the printer was awaited.
struct LeftWhileWaiting {};

int run_viewer(const std::vector<std::string>& args, ViewerIo& io) {
  const ViewerArguments arguments = take_arguments(args);

  OpenedHelp opened = io.open_help(arguments.help_file);
  if (!opened.lines) {
    io.console.write_line(std::string(kCantFindFile) + arguments.help_file);
    error_wait(io.console, kFileMissing, io.ascii_pictures);
  }
  HelpFile file(std::move(opened.lines));

  if (!window_is_usable(arguments.corners, io.terminal_size)) {
    error_wait(io.console, kBadWindow, io.ascii_pictures);
  }

  // While the help text or the printer is awaited, the screen is kept up
  // to date and the keys are looked at: one that leaves, leaves at once.
  KeysAside keys(io.console);
  std::uint64_t shown_changes = ~std::uint64_t{0};
  const auto waiting = [&] {
    if (io.show && io.screen.changes() != shown_changes) {
      shown_changes = io.screen.changes();
      io.show();
    }
    if (keys.put_aside_waiting_keys()) throw LeftWhileWaiting{};
  };
  file.set_waiting(waiting);
  io.printer.set_waiting(waiting);
  console::ScreenConsole window_console(io.screen, keys, io.show);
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

}  // namespace

int run_glimpane(const std::vector<std::string>& args, ViewerIo& io) {
  try {
    return run_viewer(args, io);
  } catch (const LeftWhileWaiting&) {
    return 0;
  }
}

}  // namespace helpview
