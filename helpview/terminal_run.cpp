// The viewer on the real terminal, its printer and its files.
#include <unistd.h>

#include "console/help_version.h"
#include "console/program_exit.h"
#include "console/screen_console.h"
#include "console/std_console.h"
#include "helpview/glimpane.h"
#include "helpview/messages.h"

namespace helpview {

int run_on_terminal(const std::vector<std::string>& args) {
  // No help file, or "-", names standard input when it is no terminal.
  const bool names_input = args.empty() || args[0] == console::kStandardInput;
  const bool piped_text = names_input && isatty(STDIN_FILENO) != 1;
  std::unique_ptr<console::Console> keys;
  if (piped_text) keys = console::make_tty_console();
  // Without a terminal, a help text on standard input leaves no keys there.
  if (!keys) {
    keys = piped_text ? without_keys(console::make_std_console()) : console::make_std_console();
  }

  std::unique_ptr<console::Printer> printer = console::open_printer();
  console::Terminal terminal(STDOUT_FILENO);
  console::TerminalConsole line_console(terminal, *keys);
  console::Screen screen;
  ViewerIo io{line_console,
              screen,
              *printer,
              [&](const std::string& name) {
                if (piped_text && (name.empty() || name == console::kStandardInput)) {
                  return piped_help(STDIN_FILENO, "standard input");
                }
                return open_help_file(name);
              },
              [&] { terminal.show(screen); },
              terminal.size(),
              terminal.ascii_only()};
  // After Ctrl+Z and fg, or when the terminal's size changes.
  keys->set_redraw([&](console::TerminalChange change) {
    terminal.redraw(screen, kTerminalTooSmall, change == console::TerminalChange::kResumed);
  });
  try {
    return run_glimpane(args, io);
  } catch (const console::ProgramExit&) {
    // An error wait: the shell's prompt goes below its message.
    terminal.leave_below_message();
    throw;
  }
}

}  // namespace helpview
