// The help viewer's run: arguments, help file, window, paging, exit code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "helpview/help_source.h"

namespace helpview {

// Opens the help file of a name; none when it cannot be opened.
using HelpOpener = std::function<OpenedHelp(const std::string&)>;

// What a run works with.
struct ViewerIo {
  // The keys, and the text written before the window is drawn (on the
  // full screen at the cursor's place).
  console::Console& console;
  // The screen that the window is drawn on.
  console::Screen& screen;
  // The printer, opened when the viewer starts.
  console::Printer& printer;
  HelpOpener open_help;
  // Brings the real terminal up to date with the screen; called before each
  // wait for a key, and while the help text is awaited. May be empty.
  std::function<void()> show;
  // The terminal's size, when known: a frame must fit it.
  std::optional<console::TerminalSize> terminal_size;
  // The terminal shows only ASCII: the Enter key's picture is drawn so.
  bool ascii_pictures = false;
};

// Runs the viewer on the arguments after the program's name. Returns 0
// when the user leaves; a reported fault stops it with ProgramExit{99}, the
// end of the keys in the paging loop with IoFailure. While the help text is
// awaited (a pipe), what has arrived is shown, keys are put aside for later,
// and Esc, End or Ctrl+PgDn leaves at once.
int run_glimpane(const std::vector<std::string>& args, ViewerIo& io);

// The run on the real terminal: the help text on standard input when there
// are no arguments and standard input is no terminal (keys then come from
// the controlling terminal), the printer device, the terminal on standard
// output.
int run_on_terminal(const std::vector<std::string>& args);

}  // namespace helpview
