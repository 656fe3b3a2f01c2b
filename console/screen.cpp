/*
 * Keeps a grid of cells and a cursor that stays inside the output region. Writing fills the cell
 * at the cursor and wraps through next_row, which calls scroll_up on the region's last row. Calls
 * that may alter cells, region or cursor raise changes_ first, even when they then refuse their
 * arguments; ScreenConsole compares that count to decide whether to show the screen.
 */
#include "console/screen.h"

#include <algorithm>

namespace console {

void Screen::set_colors(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 7;
}

bool Screen::set_region(int left, int top, int right, int bottom) {
  ++changes_;
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows) return false;
  if (left > right || top > bottom) return false;
  region_ = {left, top, right, bottom};
  cursor_column_ = 1;
  cursor_row_ = 1;
  return true;
}

bool Screen::move_cursor(int column, int row) {
  ++changes_;
  if (column < 1 || row < 1 || column > region_.width() || row > region_.height()) return false;
  cursor_column_ = column;
  cursor_row_ = row;
  return true;
}

Cell Screen::blank() const {
  return {' ', static_cast<unsigned char>(foreground_), static_cast<unsigned char>(background_),
          true};
}

void Screen::write(std::string_view text) {
  ++changes_;
  for (const char c : text) {
    Cell& cell = at(cursor_screen_column(), cursor_screen_row());
    cell = blank();
    cell.character = static_cast<unsigned char>(c);
    // The wrap follows at once when the last column is filled, so the cursor never rests outside
    // the region.
    if (cursor_column_ == region_.width()) {
      next_row();
    } else {
      ++cursor_column_;
    }
  }
}

void Screen::end_line() {
  ++changes_;
  next_row();
}

void Screen::next_row() {
  cursor_column_ = 1;
  if (cursor_row_ == region_.height()) {
    scroll_up();
  } else {
    ++cursor_row_;
  }
}

void Screen::scroll_up() {
  // Goes from top to bottom so that each row is read before it is overwritten. Whole cells move,
  // with their colours and known flags; a region of one row skips this loop and is only blanked.
  for (int row = region_.top; row < region_.bottom; ++row) {
    for (int column = region_.left; column <= region_.right; ++column) {
      at(column, row) = at(column, row + 1);
    }
  }
  for (int column = region_.left; column <= region_.right; ++column) {
    at(column, region_.bottom) = blank();
  }
}

void Screen::clear() {
  ++changes_;
  for (int row = region_.top; row <= region_.bottom; ++row) {
    for (int column = region_.left; column <= region_.right; ++column) at(column, row) = blank();
  }
  cursor_column_ = 1;
  cursor_row_ = 1;
}

void Screen::store(int column, int row, unsigned char character) {
  ++changes_;
  if (column < 1 || row < 1 || column > kScreenColumns || row > kScreenRows) return;
  Cell& cell = at(column, row);
  cell.character = character;
  cell.known = true;
}

ScreenExtent Screen::known_extent() const {
  ScreenExtent extent;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!cell(column, row).known) continue;
      extent.rows = row;
      // Rows come in rising order, so the last hit is the lowest, but a later row may be shorter,
      // hence the maximum.
      extent.columns = std::max(extent.columns, column);
    }
  }
  return extent;
}

}  // namespace console
