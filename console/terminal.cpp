// The terminal output of a run where it is the same on every system: the
// renderer's bytes written to the terminal, a file or a pipe. A platform
// whose real console is drawn through its own calls (Windows) has a Native
// part and its *_native functions (terminal_windows.cpp). The platform's
// files also hold the constructors and the destructor, which must see the
// Native part whole.
#include "console/terminal.h"

#include "console/cp437.h"
#include "console/program_exit.h"

namespace console {

void Terminal::leave() {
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
  send(utf8_ ? cp437_to_utf8(text) : cp437_to_raw(text));
  mid_line_ = true;
  set_leave_on_signal(fd_, "\r\n");
}

void Terminal::end_line() {
  if (native_) return end_line_native();
  send("\r\n");
  mid_line_ = false;
  set_leave_on_signal(fd_, {});
}

void Terminal::show(const Screen& screen) {
  if (native_) return show_native(screen);
  const std::string bytes = renderer_.update(screen);
  if (!bytes.empty()) send(bytes);
  set_leave_on_signal(fd_, renderer_.leave());
}

}  // namespace console
