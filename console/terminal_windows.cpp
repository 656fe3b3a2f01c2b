// The terminal output of a run on Windows. A real console is drawn with the
// console's own calls: the screen's cells go to the console window's
// top-left 80 by 25 cells with WriteConsoleW, in the console's colour
// attributes (the PC's colour numbers are the console's attribute bits), and
// the cursor is placed with SetConsoleCursorPosition. A file or pipe gets
// the renderer's ANSI bytes, as on POSIX.
#include <io.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/cp437.h"
#include "console/program_exit.h"
#include "console/terminal.h"
#include "console/windows_console.h"

namespace console {
namespace {

HANDLE console_of(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return nullptr;
  return handle;
}

WORD attribute_of(const Cell& cell) {
  return static_cast<WORD>((cell.foreground & 15) | ((cell.background & 7) << 4));
}

}  // namespace

struct Terminal::Native {
  struct Shown {
    Cell cell;
    bool sent = false;
  };

  HANDLE out;
  WORD attributes;  // the console's colours before the run, and after it
  SHORT left;       // the window's top-left cell in the screen buffer
  SHORT top;
  int columns;  // the window's size
  int rows;
  std::array<Shown, kScreenColumns * kScreenRows> shown{};
  bool mid_line = false;

  Native(HANDLE console, const CONSOLE_SCREEN_BUFFER_INFO& info)
      : out(console),
        attributes(info.wAttributes),
        left(info.srWindow.Left),
        top(info.srWindow.Top),
        columns(info.srWindow.Right - info.srWindow.Left + 1),
        rows(info.srWindow.Bottom - info.srWindow.Top + 1) {}

  Shown& at(int column, int row) {
    return shown[static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1))];
  }

  COORD position(int column, int row) const {
    return COORD{static_cast<SHORT>(left + column - 1), static_cast<SHORT>(top + row - 1)};
  }

  int lowest_drawn_row() {
    for (int row = kScreenRows; row >= 1; --row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (at(column, row).sent) return row;
      }
    }
    return 0;
  }

  // Whether the cell must be written: a known cell not yet shown as it is,
  // or a cell that is no longer known where a known one was shown.
  bool changed(const Screen& screen, int column, int row) {
    const Cell& want = screen.cell(column, row);
    const Shown& was = at(column, row);
    return want.known ? !(was.sent && was.cell == want) : (was.sent && was.cell.known);
  }

  // Writes the screen's changed cells, a run of neighbours in one colour at
  // a time. Wrapping at the end of a line is off meanwhile, so that a cell
  // in the window's last column (the screen's last cell included) neither
  // moves the cursor to the next line nor scrolls the console.
  bool draw(const Screen& screen) {
    const int last_column = std::min(columns, kScreenColumns);
    const int last_row = std::min(rows, kScreenRows);
    DWORD mode = 0;
    const bool have_mode = GetConsoleMode(out, &mode) != 0;
    if (have_mode) SetConsoleMode(out, mode & ~static_cast<DWORD>(ENABLE_WRAP_AT_EOL_OUTPUT));
    bool drew = false;
    bool ok = true;
    for (int row = 1; row <= last_row && ok; ++row) {
      int column = 1;
      while (column <= last_column && ok) {
        if (!changed(screen, column, row)) {
          ++column;
          continue;
        }
        const Cell& first = screen.cell(column, row);
        // A cell no longer known shows a blank in the console's own colours.
        const WORD colour = first.known ? attribute_of(first) : attributes;
        std::string run;
        const int start = column;
        while (column <= last_column && changed(screen, column, row)) {
          const Cell& cell = screen.cell(column, row);
          if ((cell.known ? attribute_of(cell) : attributes) != colour) break;
          run += cell.known ? static_cast<char>(cell.character) : ' ';
          at(column, row) = {cell.known ? cell : Cell{}, true};
          ++column;
        }
        ok = SetConsoleCursorPosition(out, position(start, row)) &&
             SetConsoleTextAttribute(out, colour) &&
             windows::write_console(out, windows::cells_to_wide(run));
        drew = true;
      }
    }
    if (drew) SetConsoleTextAttribute(out, attributes);
    if (have_mode) SetConsoleMode(out, mode);
    if (!ok) return false;
    const int cursor_column = screen.cursor_screen_column();
    const int cursor_row = screen.cursor_screen_row();
    if (lowest_drawn_row() != 0 && cursor_column <= columns && cursor_row <= rows) {
      SetConsoleCursorPosition(out, position(cursor_column, cursor_row));
    }
    return true;
  }

  // Leaves the console in order: its own colours, and the cursor at the
  // start of the row below the lowest row drawn, that row cleared (what the
  // console showed further down stays); at the start of the window's last
  // row (nothing cleared, nothing scrolled) when the drawing reaches it.
  // After text that did not end its line: a line end.
  void leave() {
    SetConsoleTextAttribute(out, attributes);
    const int lowest = lowest_drawn_row();
    if (lowest == 0) {
      if (mid_line) windows::write_console(out, L"\r\n");
      mid_line = false;
      return;
    }
    if (lowest < rows) {
      const COORD from = position(1, lowest + 1);
      DWORD done = 0;
      FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(columns), from, &done);
      FillConsoleOutputAttribute(out, attributes, static_cast<DWORD>(columns), from, &done);
      SetConsoleCursorPosition(out, from);
    } else {
      SetConsoleCursorPosition(out, position(1, rows));
    }
  }

  // Leaves the console as after a message that ends at its cursor: its own
  // colours, the cursor at the start of the row below, that row cleared;
  // on the window's last row a line end scrolls it first.
  void leave_below_cursor() {
    SetConsoleTextAttribute(out, attributes);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (lowest_drawn_row() == 0 || !GetConsoleScreenBufferInfo(out, &info)) return leave();
    const int row = info.dwCursorPosition.Y - top + 1;
    if (row >= rows) {
      SetConsoleCursorPosition(out, position(1, rows));
      windows::write_console(out, L"\r\n");
      if (GetConsoleScreenBufferInfo(out, &info)) {
        left = info.srWindow.Left;
        top = info.srWindow.Top;
      }
    }
    const COORD from = position(1, std::min(row + 1, rows));
    DWORD done = 0;
    FillConsoleOutputCharacterW(out, L' ', static_cast<DWORD>(columns), from, &done);
    FillConsoleOutputAttribute(out, attributes, static_cast<DWORD>(columns), from, &done);
    SetConsoleCursorPosition(out, from);
  }

  static void leave_from_handler(void* self) { static_cast<Native*>(self)->leave(); }
};

std::optional<TerminalSize> terminal_size(int fd) {
  HANDLE console = console_of(fd);
  if (console == nullptr) return std::nullopt;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return TerminalSize{};
  return TerminalSize{info.srWindow.Right - info.srWindow.Left + 1,
                      info.srWindow.Bottom - info.srWindow.Top + 1};
}

Terminal::Terminal(int fd) : Terminal(fd, terminal_size(fd), terminal_locale_is_utf8()) {
  HANDLE console = console_of(fd);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (console != nullptr && GetConsoleScreenBufferInfo(console, &info)) {
    native_ = std::make_unique<Native>(console, info);
    windows::set_leave_action(&Native::leave_from_handler, native_.get());
  }
}

Terminal::Terminal(int fd, TerminalSize size, bool utf8)
    : Terminal(fd, std::optional<TerminalSize>(size), utf8) {}

Terminal::Terminal(int fd, std::optional<TerminalSize> size, bool utf8)
    : fd_(fd), size_(size), utf8_(utf8), renderer_(utf8, size.value_or(TerminalSize{})) {}

Terminal::~Terminal() {
  leave();
}

void Terminal::leave_native() {
  windows::OutputLock lock;
  native_->leave();
  windows::set_leave_action(nullptr, nullptr);
}

void Terminal::leave_below_message_native() {
  windows::OutputLock lock;
  native_->leave_below_cursor();
  windows::set_leave_action(nullptr, nullptr);
}

void Terminal::write_text_native(std::string_view text) {
  windows::OutputLock lock;
  if (!windows::write_console(native_->out, windows::text_to_wide(text))) {
    throw IoFailure("standard output: the console refused the text");
  }
  native_->mid_line = true;
}

void Terminal::end_line_native() {
  windows::OutputLock lock;
  if (!windows::write_console(native_->out, L"\r\n")) {
    throw IoFailure("standard output: the console refused the text");
  }
  native_->mid_line = false;
}

void Terminal::show_native(const Screen& screen) {
  windows::OutputLock lock;
  if (!native_->draw(screen)) throw IoFailure("standard output: the console refused the screen");
}

void Terminal::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20));
    const int n = _write(fd_, bytes.data(), count);
    if (n < 0) throw_io_failure("standard output", errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace console
