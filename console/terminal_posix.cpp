// The terminal output of a run on a POSIX system: its size, and the
// writing of the renderer's bytes.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/terminal.h"

namespace console {

// A POSIX terminal is drawn through the renderer's bytes alone.
struct Terminal::Native {};

std::optional<TerminalSize> terminal_size(int fd) {
  if (isatty(fd) != 1) return std::nullopt;
  struct winsize size {};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return TerminalSize{};  // a terminal that does not tell: take the PC's screen
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

Terminal::Terminal(int fd) : Terminal(fd, terminal_size(fd), terminal_locale_is_utf8()) {}

Terminal::Terminal(int fd, TerminalSize size, bool utf8)
    : Terminal(fd, std::optional<TerminalSize>(size), utf8) {}

Terminal::Terminal(int fd, std::optional<TerminalSize> size, bool utf8)
    : fd_(fd), size_(size), utf8_(utf8), renderer_(utf8, size.value_or(TerminalSize{})) {
  is_tty_ = isatty(fd) == 1;
}

Terminal::~Terminal() {
  leave();
}

// There is no native drawing: native_ is never set.
void Terminal::leave_native() {}
void Terminal::leave_below_message_native() {}
void Terminal::write_text_native(std::string_view) {}
void Terminal::end_line_native() {}
void Terminal::show_native(const Screen&) {}

void Terminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw_io_failure("standard output", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace console
