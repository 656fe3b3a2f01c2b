/*
 * Checks Screen by drawing on it and comparing cells, region and cursor afterwards. The first test
 * runs a table of cases, each on a new Screen, with picture turning part of the screen into
 * strings. The second follows one Screen through several colour changes, so its expectations
 * depend on the steps before them.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace console {
namespace {

// The rows of a rectangle of the screen: a known cell as its character, an
// unknown one as ".".
std::vector<std::string> picture(const Screen& screen, Region area) {
  std::vector<std::string> rows;
  for (int row = area.top; row <= area.bottom; ++row) {
    std::string text;
    for (int column = area.left; column <= area.right; ++column) {
      const Cell& cell = screen.cell(column, row);
      // A cleared cell is known and shows as a space, which tells it from a cell never written. A
      // written '.' would look like an unknown cell, so the cases draw none.
      text += cell.known ? static_cast<char>(cell.character) : '.';
    }
    rows.push_back(text);
  }
  return rows;
}

// One case of the table: the fields after draw give the state expected once it has run. draw may
// also hold expectations of its own, for calls whose result matters.
struct ScreenCase {
  const char* name;
  std::function<void(Screen&)> draw;
  Region area;                    // the part of the screen compared
  std::vector<std::string> rows;  // its picture afterwards
  Region region;                  // the output region afterwards
  int cursor_column, cursor_row;  // relative to it
};

TEST(Screen, WritingWrappingScrollingClearing) {
  const Region full{};
  const Region box{3, 2, 6, 4};  // 4 columns, 3 rows
  const ScreenCase cases[] = {
      {"writing from the top-left cell",
       [](Screen& s) { s.write("abc"); },
       {1, 1, 5, 2},
       {"abc..", "....."},
       full,
       4,
       1},
      {"a region moves the cursor to its (1, 1)",
       [](Screen& s) {
         s.write("x");
         s.set_region(3, 2, 6, 4);
         s.write("ab");
       },
       {1, 1, 7, 5},
       {"x......", "..ab...", ".......", ".......", "......."},
       box,
       3,
       1},
      {"the last column wraps to the next row",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         // The d fills column 4 and wraps; efg then takes three cells of row 2, which leaves the
         // cursor at column 4.
         s.write("abcdefg");
       },
       {2, 1, 7, 5},
       {"......", ".abcd.", ".efg..", "......", "......"},
       box,
       4,
       2},
      {"a full last row scrolls the region",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         // Twelve characters fill the 4 by 3 box exactly. The l in the last cell scrolls at once,
         // without waiting for a thirteenth character, so abcd is lost and the cursor stands at
         // (1, 3).
         s.write("abcdefghijkl");
       },
       {2, 1, 7, 5},
       {"......", ".efgh.", ".ijkl.", ".    .", "......"},
       box,
       1,
       3},
      {"a line end on the last row scrolls",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         s.write("a");
         s.end_line();
         s.write("b");
         s.end_line();
         s.write("c");
         // The first two line ends only move down; this third one, on row 3, scrolls the a away,
         // and d lands on the new blank row.
         s.end_line();
         s.write("d");
       },
       {2, 1, 7, 5},
       {"......", ".b....", ".c....", ".d   .", "......"},
       box,
       2,
       3},
      {"scrolling leaves the cells outside the region",
       [](Screen& s) {
         s.write("12345678");
         s.move_cursor(1, 2);
         s.write("ABCDEFGH");
         s.set_region(3, 1, 6, 2);
         // Goes from row 1 to row 2 without scrolling; the next call scrolls. Only columns 3 to 6
         // move, so CDEF replaces 3456 between the untouched 12 and 78.
         s.end_line();
         s.end_line();
       },
       {1, 1, 8, 2},
       {"12CDEF78", "AB    GH"},
       {3, 1, 6, 2},
       1,
       2},
      {"clearing fills the region with blanks and homes the cursor",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         s.write("abcde");
         s.clear();
       },
       {2, 1, 7, 5},
       {"......", ".    .", ".    .", ".    .", "......"},
       box,
       1,
       1},
      {"a region in the wrong order is not taken",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         s.write("ab");
         EXPECT_FALSE(s.set_region(6, 2, 5, 4));
         EXPECT_FALSE(s.set_region(3, 4, 6, 3));
         // Lands right after ab only if the two refused calls left both region and cursor alone.
         s.write("c");
       },
       {3, 2, 6, 2},
       {"abc."},
       box,
       4,
       1},
      {"a region off the screen is not taken",
       [](Screen& s) {
         // Each of the four rectangles passes one edge of the screen by a single cell.
         EXPECT_FALSE(s.set_region(0, 1, 80, 25));
         EXPECT_FALSE(s.set_region(1, 0, 80, 25));
         EXPECT_FALSE(s.set_region(1, 1, 81, 25));
         EXPECT_FALSE(s.set_region(1, 1, 80, 26));
         s.write("a");
       },
       {1, 1, 2, 1},
       {"a."},
       full,
       2,
       1},
      {"a region of one cell",
       [](Screen& s) {
         EXPECT_TRUE(s.set_region(80, 25, 80, 25));
         // Each character fills the whole region and is scrolled away at once, so neither x nor y
         // remains, only a known blank.
         s.write("xy");
       },
       {79, 24, 80, 25},
       {"..", ". "},
       {80, 25, 80, 25},
       1,
       1},
      {"a cursor move outside the region is not made",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         // The box is 4 by 3, so this is its last cell and still allowed; the four moves after it
         // each miss one bound by one.
         EXPECT_TRUE(s.move_cursor(4, 3));
         EXPECT_FALSE(s.move_cursor(5, 1));
         EXPECT_FALSE(s.move_cursor(1, 4));
         EXPECT_FALSE(s.move_cursor(0, 1));
         EXPECT_FALSE(s.move_cursor(1, 0));
         s.write("z");  // at the last cell of the region, which scrolls
       },
       {3, 2, 6, 4},
       {"....", "...z", "    "},
       box,
       1,
       3},
      {"the last cell of the full screen scrolls it",
       [](Screen& s) {
         s.write("top");
         s.move_cursor(80, 25);
         // The ! moves up to row 24 with its row. The unwritten cells beside it stay unknown when
         // copied, while the new row 25 is known blanks.
         s.write("!");
       },
       {78, 24, 80, 25},
       {"..!", "   "},
       full,
       1,
       25},
      {"the direct store writes no cursor and scrolls nothing",
       [](Screen& s) {
         s.set_region(3, 2, 6, 4);
         // Places are counted on the screen, not in the region, so this one outside the box is
         // accepted.
         s.store(80, 25, 'q');
         // The box's last cell: write would scroll here, but the r stays and the cursor remains at
         // (1, 1).
         s.store(6, 4, 'r');
         s.store(0, 1, 'x');
         s.store(81, 1, 'x');
         s.store(1, 26, 'x');
       },
       {5, 3, 6, 4},
       {"..", ".r"},
       box,
       1,
       1},
  };
  for (const ScreenCase& c : cases) {
    Screen screen;
    c.draw(screen);
    EXPECT_EQ(picture(screen, c.area), c.rows) << c.name;
    EXPECT_EQ(screen.region(), c.region) << c.name;
    EXPECT_EQ(screen.cursor_column(), c.cursor_column) << c.name;
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.name;
  }
}

TEST(Screen, ColoursOfWritingClearingScrollingAndTheStore) {
  Screen screen;
  EXPECT_EQ(screen.foreground(), kLightGrey);
  EXPECT_EQ(screen.background(), kBlack);
  screen.set_colors(kBlack, kLightGrey);
  screen.set_region(1, 1, 4, 2);
  // Gives all eight cells of the 4 by 2 region black on light grey, the colours that the later
  // checks for 0 and 7 look for.
  screen.clear();
  screen.set_colors(14, 1);
  screen.write("ab");
  EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 14, 1, true}));
  EXPECT_EQ(screen.cell(3, 1), (Cell{' ', 0, 7, true}));
  screen.store(3, 1, 188);
  EXPECT_EQ(screen.cell(3, 1), (Cell{188, 0, 7, true}));
  // Only the low bits count: 31 becomes 15 and 12 becomes 4.
  screen.set_colors(15 + 16, 4 + 8);
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 4);
  // Puts the cursor on the region's last row, as the line end would otherwise only move down.
  screen.move_cursor(1, 2);
  screen.end_line();  // scrolls: the new last row is blank in the current colours
  // This cell came up from row 2 and keeps the colours it was cleared in, not the current ones.
  EXPECT_EQ(screen.cell(1, 1), (Cell{' ', 0, 7, true}));
  EXPECT_EQ(screen.cell(4, 2), (Cell{' ', 15, 4, true}));
  EXPECT_FALSE(screen.cell(5, 1).known);
}

}  // namespace
}  // namespace console
