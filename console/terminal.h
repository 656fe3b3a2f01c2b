// The real terminal under a Screen: the renderer that turns the screen's
// changes into ANSI control sequences, and the terminal output of a run.
//
// The screen's cells map to the terminal's top-left 80 by 25 cells. No
// alternate screen is used: what the program draws covers what the terminal
// showed, and stays there after the program ends. Only known cells are ever
// sent, so the rest of the terminal keeps its contents.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

struct TerminalSize {
  int columns = kScreenColumns;
  int rows = kScreenRows;
};

// The size of the terminal on `fd`; nullopt when it is no terminal.
std::optional<TerminalSize> terminal_size(int fd);

class TerminalRenderer {
 public:
  // `utf8`: characters go out as UTF-8, else as raw bytes (see cp437.h).
  TerminalRenderer(bool utf8, TerminalSize size) : utf8_(utf8), size_(size) {}

  // The bytes that bring the terminal from what it was last sent to the
  // screen's state, ending with the cursor at the screen's cursor (once
  // anything has been drawn: before that the cursor stays where it is). Cells
  // outside the terminal's size are not sent. Autowrap is off while cells
  // are written, so a cell in the terminal's last column (the screen's
  // last cell included) never scrolls it.
  std::string update(const Screen& screen);

  // The bytes that leave the terminal in order at the end of a run: the
  // default colours, and the cursor at the start of the row below the
  // lowest row drawn, that row erased (what the terminal shows further down
  // stays); when that row is past the terminal's last row, the cursor goes
  // to the start of the last row and nothing is erased (nothing scrolls).
  // Empty when nothing was ever drawn.
  std::string leave() const;

  // The lowest terminal row that holds a drawn cell; 0 when none does.
  int lowest_drawn_row() const;

 private:
  struct Shown {
    Cell cell;          // what was sent (known: a cell of the screen)
    bool sent = false;  // the cell was written at all (a screen cell, or a blank)
  };

  bool utf8_;
  TerminalSize size_;
  std::array<Shown, kScreenColumns * kScreenRows> shown_{};
  bool drawn_ = false;
  int cursor_column_ = 0;  // where the terminal's cursor was last put; 0: never
  int cursor_row_ = 0;
};

// The terminal output of a program run: text lines at the terminal's own
// cursor (before anything is drawn) and the screen through a renderer.
// Destroying it leaves the terminal in order: after drawing, as
// TerminalRenderer::leave says; after text that did not end its line, with
// a line end. The same is done when SIGINT, SIGTERM or SIGHUP end the run
// (on Windows: Ctrl+C, Ctrl+Break and the console's closing). On Windows a
// real console is drawn through the console's own calls instead of the
// renderer; a file or pipe there gets the renderer's bytes.
class Terminal {
 public:
  // The terminal on `fd`: its size (80 by 25 when it is no terminal) and
  // whether its locale is UTF-8.
  explicit Terminal(int fd);
  // Over a given size and character set (for tests; `fd` may be a file).
  Terminal(int fd, TerminalSize size, bool utf8);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The terminal's size; nullopt when `fd` is no terminal.
  const std::optional<TerminalSize>& size() const { return size_; }
  bool utf8() const { return utf8_; }

  // Writes code-page-437 text at the terminal's cursor, mapped for it.
  void write_text(std::string_view text);
  void end_line();

  // Sends the screen's changes.
  void show(const Screen& screen);

 private:
  Terminal(int fd, std::optional<TerminalSize> size, bool utf8);
  void send(std::string_view bytes);
  // Leaves the terminal in order (see above); the destructor's work.
  void leave();
  // The real console's own drawing, used while native_ is set.
  void leave_native();
  void write_text_native(std::string_view text);
  void end_line_native();
  void show_native(const Screen& screen);

  int fd_;
  std::optional<TerminalSize> size_;
  bool utf8_;
  TerminalRenderer renderer_;
  bool mid_line_ = false;  // text was written and its line not ended
  // The platform's own drawing of a real console, where there is one
  // (Windows); null where the renderer's bytes do the work.
  struct Native;
  std::unique_ptr<Native> native_;
};

// Sets the bytes that a fatal signal (SIGINT, SIGTERM, SIGHUP) writes to
// `fd` before the terminal's mode is restored and the signal ends the run;
// the handlers are installed on the first call. At most 255 bytes are kept.
void set_leave_on_signal(int fd, std::string_view bytes);

// Installs the handlers of those signals and of the faults that end a run
// (SIGQUIT, SIGXFSZ, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL), if they are
// not installed yet: they also cut the files being written (see
// text_file.h). Nothing on Windows, whose files are emptied on opening.
void watch_fatal_signals();

}  // namespace console
