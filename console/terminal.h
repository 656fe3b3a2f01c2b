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
  // `utf8`: characters go out as UTF-8, else as ASCII stand-ins (see
  // cp437.h).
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

  // The same after a message that ends at the screen's cursor: the cursor
  // at the start of the row below the cursor's row, that row erased; when
  // the cursor is on the terminal's last row, the terminal scrolls once.
  std::string leave_below_cursor() const;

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
// a line end. The same is done when a signal ends or stops the run (see
// terminal_signals.h; on Windows: Ctrl+C, Ctrl+Break and the console's
// closing). On Windows a real console is drawn through the console's own
// calls instead of the renderer; a file or pipe there gets the renderer's
// bytes.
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
  // True when characters beyond ASCII cannot be shown: a terminal whose
  // locale is not UTF-8 gets ASCII stand-ins (see cp437.h), and a program
  // may choose stand-ins of its own for its pictures.
  bool ascii_only() const;

  // Writes code-page-437 text at the terminal's cursor, mapped for it.
  void write_text(std::string_view text);
  // Ends the line. On a terminal, a line whose last character fell in the
  // terminal's last column ends as on the PC: that character moved the
  // cursor to the next row, and the line end moves it once more.
  void end_line();

  // Sends the screen's changes (nothing while the terminal is too small:
  // see redraw).
  void show(const Screen& screen);

  // Draws the screen anew after the terminal may have lost its picture (the
  // program was stopped and continued, or the terminal's size changed). The
  // size is read again and the terminal cleared; when the screen's known
  // cells fit, all of them are sent; when not, the terminal shows the line
  // `too_small` alone, and nothing more is drawn until a later redraw
  // finds that they fit. Before anything is drawn, the text of a line not
  // yet ended is written again after a stop (whose signal ended the line),
  // and nothing else happens.
  void redraw(const Screen& screen, std::string_view too_small, bool after_stop);

  // Leaves the terminal as after a message that ends at the screen's
  // cursor (see TerminalRenderer::leave_below_cursor); destroying it does
  // nothing more.
  void leave_below_message();

 private:
  Terminal(int fd, std::optional<TerminalSize> size, bool utf8);
  void send(std::string_view bytes);
  // Leaves the terminal in order (see above); the destructor's work.
  void leave();
  // The real console's own drawing, used while native_ is set.
  void leave_native();
  void leave_below_message_native();
  void write_text_native(std::string_view text);
  void end_line_native();
  void show_native(const Screen& screen);

  int fd_;
  std::optional<TerminalSize> size_;
  bool utf8_;
  TerminalRenderer renderer_;
  bool is_tty_ = false;
  bool mid_line_ = false;   // text was written and its line not ended
  std::string open_line_;   // that text, as sent
  bool too_small_ = false;  // the terminal shows the line of redraw, not the screen
  bool left_ = false;       // leave_below_message has put the terminal in order
  // The platform's own drawing of a real console, where there is one
  // (Windows); null where the renderer's bytes do the work.
  struct Native;
  std::unique_ptr<Native> native_;
};

// Sets the bytes that a signal which ends or stops the run writes to `fd`
// before the terminal's mode is restored (see terminal_signals.h); the
// handlers are installed on the first call. At most 255 bytes are kept.
void set_leave_on_signal(int fd, std::string_view bytes);

}  // namespace console
