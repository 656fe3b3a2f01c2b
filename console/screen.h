// The text screen as the programs draw on it: 80 columns by 25 rows of
// cells, each a code-page-437 character and a colour, with an output region
// to which the cursor and all writing are relative.
//
// The screen starts out unknown: it shows whatever the terminal showed
// before the program ran, and only the cells the program writes become
// known. A renderer (see terminal.h) sends the known cells to the terminal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

// The colour numbers of the PC's text screen.
inline constexpr int kBlack = 0;
inline constexpr int kLightGrey = 7;

struct Cell {
  unsigned char character = ' ';
  unsigned char foreground = kLightGrey;  // 0 to 15
  unsigned char background = kBlack;      // 0 to 7
  bool known = false;                     // written by the program (else: what the terminal showed)

  bool operator==(const Cell&) const = default;
};

// A rectangle of the screen, 1-based and inclusive.
struct Region {
  int left = 1;
  int top = 1;
  int right = kScreenColumns;
  int bottom = kScreenRows;

  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool operator==(const Region&) const = default;
};

// How far the known cells reach: the rightmost column and the lowest row
// that hold one (0 and 0 when none does).
struct ScreenExtent {
  int columns = 0;
  int rows = 0;
};

class Screen {
 public:
  // Colours for what is written and cleared from now on; the foreground is
  // taken modulo 16, the background modulo 8.
  void set_colors(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // Makes the rectangle from (left, top) to (right, bottom) the output
  // region and puts the cursor at its (1, 1). A rectangle that does not fit
  // the screen, or whose corners are in the wrong order, is not taken: the
  // region and the cursor stay, and the answer is false.
  bool set_region(int left, int top, int right, int bottom);
  const Region& region() const { return region_; }

  // Moves the cursor to (column, row) of the region; a place outside the
  // region is not taken (false) and the cursor stays.
  bool move_cursor(int column, int row);
  int cursor_column() const { return cursor_column_; }  // relative to the region
  int cursor_row() const { return cursor_row_; }
  int cursor_screen_column() const { return region_.left + cursor_column_ - 1; }
  int cursor_screen_row() const { return region_.top + cursor_row_ - 1; }

  // Writes each byte as a character at the cursor in the current colours.
  // A character in the region's last column moves the cursor to the start of
  // the next row; moving below the region's last row scrolls the region's
  // contents up by one row and leaves a blank last row.
  void write(std::string_view text);
  // Moves the cursor to the start of the next row, scrolling as above.
  void end_line();
  // Fills the region with blanks in the current colours; cursor to (1, 1).
  void clear();

  // Stores a character straight into the cell at screen column and row,
  // keeping the cell's colour and moving no cursor. A place off the screen
  // is ignored.
  void store(int column, int row, unsigned char character);

  // The cell at screen column and row (1-based; must be on the screen).
  const Cell& cell(int column, int row) const { return cells_[index(column, row)]; }
  ScreenExtent known_extent() const;

  // Counts the calls that may have changed the cells, the region or the
  // cursor: a console can tell whether there is anything new to show.
  std::uint64_t changes() const { return changes_; }

 private:
  static std::size_t index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  Cell& at(int column, int row) { return cells_[index(column, row)]; }
  Cell blank() const;
  void next_row();
  void scroll_up();

  std::array<Cell, kScreenColumns * kScreenRows> cells_{};
  Region region_;
  int cursor_column_ = 1;
  int cursor_row_ = 1;
  int foreground_ = kLightGrey;
  int background_ = kBlack;
  std::uint64_t changes_ = 0;
};

}  // namespace console
