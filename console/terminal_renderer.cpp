// The renderer: ANSI control sequences for a Screen's changes. It only
// builds bytes, so every platform's terminal output can use it.
#include <algorithm>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/terminal.h"

namespace console {
namespace {

constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kDefaultColors = "\x1b[0m";
// Only the row the cursor is left on is cleared, for the shell's prompt:
// what the terminal showed below the window stays.
constexpr std::string_view kEraseRow = "\x1b[K";

// The ANSI colour of each PC colour 0 to 7 (the PC has blue at 1 and red at
// 4, ANSI the other way round); 8 to 15 are their bright forms.
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string move_to(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string colors_of(const Cell& cell) {
  const int fg = cell.foreground & 15;
  const int fg_code = fg < 8 ? 30 + kAnsiColor[fg] : 90 + kAnsiColor[fg - 8];
  const int bg_code = 40 + kAnsiColor[cell.background & 7];
  return "\x1b[0;" + std::to_string(fg_code) + ";" + std::to_string(bg_code) + "m";
}

std::size_t index(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

std::string TerminalRenderer::update(const Screen& screen) {
  std::string out;
  bool writing = false;
  std::string colors;  // the colours last set in `out`; empty: the default
  int at_column = 0;   // where the cursor stands while cells are written; 0: unknown
  int at_row = 0;
  const int columns = std::min(size_.columns, kScreenColumns);
  const int rows = std::min(size_.rows, kScreenRows);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& want = screen.cell(column, row);
      Shown& shown = shown_[index(column, row)];
      if (want.known ? (shown.sent && shown.cell == want) : !(shown.sent && shown.cell.known)) {
        continue;
      }
      if (!writing) {
        out += kAutowrapOff;
        writing = true;
      }
      if (column != at_column || row != at_row) out += move_to(column, row);
      if (want.known) {
        std::string cell_colors = colors_of(want);
        if (cell_colors != colors) {
          out += cell_colors;
          colors = std::move(cell_colors);
        }
        const std::string_view character(reinterpret_cast<const char*>(&want.character), 1);
        out += utf8_ ? cp437_to_utf8(character) : cp437_to_ascii(character);
        shown.cell = want;
      } else {
        // A cell that the screen no longer knows (scrolled in from outside
        // what was drawn) shows a blank in the terminal's own colours.
        if (!colors.empty()) out += kDefaultColors;
        colors.clear();
        out += ' ';
        shown.cell = Cell{};
      }
      shown.sent = true;
      at_row = row;
      at_column = column < size_.columns ? column + 1 : 0;
    }
  }
  if (writing) {
    out += kDefaultColors;
    out += kAutowrapOn;
  }
  const int cursor_column = screen.cursor_screen_column();
  const int cursor_row = screen.cursor_screen_row();
  drawn_ = drawn_ || writing;
  if (drawn_ && (writing || cursor_column != cursor_column_ || cursor_row != cursor_row_) &&
      cursor_column <= size_.columns && cursor_row <= size_.rows) {
    out += move_to(cursor_column, cursor_row);
    cursor_column_ = cursor_column;
    cursor_row_ = cursor_row;
  }
  return out;
}

int TerminalRenderer::lowest_drawn_row() const {
  for (int row = kScreenRows; row >= 1; --row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (shown_[index(column, row)].sent) return row;
    }
  }
  return 0;
}

std::string TerminalRenderer::leave() const {
  const int lowest = lowest_drawn_row();
  if (lowest == 0) return {};
  std::string out(kDefaultColors);
  out += kAutowrapOn;
  if (lowest < size_.rows) {
    out += move_to(1, lowest + 1);
    out += kEraseRow;
  } else {
    out += move_to(1, size_.rows);
  }
  return out;
}

std::string TerminalRenderer::leave_below_cursor() const {
  if (lowest_drawn_row() == 0 || cursor_row_ == 0) return leave();
  std::string out(kDefaultColors);
  out += kAutowrapOn;
  if (cursor_row_ < size_.rows) {
    out += move_to(1, cursor_row_ + 1);
  } else {
    out += move_to(1, size_.rows);
    out += '\n';  // on the last row: the terminal scrolls
  }
  out += kEraseRow;
  return out;
}

}  // namespace console
