// The viewer on the real terminal, its printer and its files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/program_exit.h"
#include "console/screen_console.h"
#include "console/std_console.h"
#include "helpview/glimpane.h"
#include "helpview/messages.h"

namespace helpview {
namespace {

// Reads what is left on a file descriptor; IoFailure naming `name` when a
// read fails.
std::string read_all(int fd, const std::string& name) {
  std::string data;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) console::throw_io_failure(name, errno);
    if (n == 0) return data;
    data.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::unique_ptr<console::TextFileReader> open_help_file(const std::string& name) {
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  if (!S_ISFIFO(info.st_mode)) return console::TextFileReader::open(name);
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::string data;
  try {
    data = read_all(fd, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return console::TextFileReader::from_memory(std::move(data), name);
}

int run_on_terminal(const std::vector<std::string>& args) {
  std::optional<std::string> piped_text;
  if (args.empty() && isatty(STDIN_FILENO) != 1) {
    piped_text = read_all(STDIN_FILENO, "standard input");
  }
  std::unique_ptr<console::Console> keys;
  if (piped_text) keys = console::make_tty_console();
  if (!keys) keys = console::make_std_console();  // without a terminal: the keys that are left

  std::unique_ptr<console::Printer> printer = console::open_printer();
  console::Terminal terminal(STDOUT_FILENO);
  console::TerminalConsole line_console(terminal, *keys);
  console::Screen screen;
  ViewerIo io{line_console,
              screen,
              *printer,
              [&](const std::string& name) -> std::unique_ptr<console::TextFileReader> {
                if (piped_text && name.empty()) {
                  return console::TextFileReader::from_memory(*piped_text, "standard input");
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
