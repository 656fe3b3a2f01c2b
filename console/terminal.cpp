// The terminal output of a run where it is the same on every system: the
// renderer's bytes written to the terminal, a file or a pipe. A platform
// whose real console is drawn through its own calls (Windows) has a Native
// part and its *_native functions (terminal_windows.cpp). The platform's
// files also hold the constructors and the destructor, which must see the
// Native part whole.
#include "console/terminal.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/text.h"

namespace console {

namespace {

constexpr std::string_view kClearTerminal = "\x1b[0m\x1b[H\x1b[2J";

}  // namespace

bool Terminal::ascii_only() const {
  return !native_ && !utf8_;
}

void Terminal::leave() {
  if (left_) return;
  if (native_) {
    leave_native();
    return;
  }
  try {
    if (renderer_.lowest_drawn_row() != 0) {
      send(renderer_.leave());
    } else if (mid_line_) {
      send("\r\n");
    }
  } catch (const IoFailure&) {
    // The terminal is gone; there is nothing left to put in order.
  }
  set_leave_on_signal(fd_, {});
}

void Terminal::write_text(std::string_view text) {
  if (text.empty()) return;
  if (native_) return write_text_native(text);
  const std::string shown = utf8_ ? cp437_to_utf8(text) : cp437_to_ascii(text);
  send(shown);
  mid_line_ = true;
  open_line_ += shown;
  set_leave_on_signal(fd_, "\r\n");
}

void Terminal::end_line() {
  if (native_) return end_line_native();
  // The terminal holds a character written in its last column with the
  // cursor still on its row, and a line end then moves only once. A blank
  // after the text makes any such held character move the cursor on, and
  // otherwise falls on the row's next cell: either way the line end then
  // leaves the rows that the PC's console leaves.
  send(is_tty_ && mid_line_ ? " \r\n" : "\r\n");
  mid_line_ = false;
  open_line_.clear();
  set_leave_on_signal(fd_, {});
}

void Terminal::show(const Screen& screen) {
  if (native_) return show_native(screen);
  if (too_small_) return;
  const std::string bytes = renderer_.update(screen);
  if (!bytes.empty()) send(bytes);
  set_leave_on_signal(fd_, renderer_.leave());
}

void Terminal::redraw(const Screen& screen, std::string_view too_small, bool after_stop) {
  if (native_) return;
  if (renderer_.lowest_drawn_row() == 0 && !too_small_) {
    if (after_stop && !open_line_.empty()) send(open_line_);
    return;
  }
  if (is_tty_) size_ = terminal_size(fd_);
  const TerminalSize size = size_.value_or(TerminalSize{});
  const ScreenExtent needed = screen.known_extent();
  renderer_ = TerminalRenderer(utf8_, size);
  std::string out(kClearTerminal);
  too_small_ = needed.columns > size.columns || needed.rows > size.rows;
  if (too_small_) {
    // Cut short of the last column, so that the line never wraps.
    const auto room = static_cast<std::size_t>(std::max(size.columns - 1, 1));
    const std::string line = cut(too_small, room);
    out += utf8_ ? cp437_to_utf8(line) : cp437_to_ascii(line);
    send(out);
    mid_line_ = true;
    open_line_.clear();
    set_leave_on_signal(fd_, "\r\n");
    return;
  }
  mid_line_ = false;
  open_line_.clear();
  out += renderer_.update(screen);
  send(out);
  set_leave_on_signal(fd_, renderer_.leave());
}

void Terminal::leave_below_message() {
  if (native_) {
    leave_below_message_native();
    left_ = true;
    return;
  }
  if (too_small_ || renderer_.lowest_drawn_row() == 0) return;
  try {
    send(renderer_.leave_below_cursor());
  } catch (const IoFailure&) {
    // The terminal is gone; there is nothing left to put in order.
  }
  left_ = true;
  set_leave_on_signal(fd_, {});
}

}  // namespace console
