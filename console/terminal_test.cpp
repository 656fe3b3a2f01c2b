/*
 * Tests the renderer and the Terminal in three ways: byte for byte against written sequences, by
 * feeding the bytes to a small terminal model and reading its cells, and by running a Terminal
 * over a temporary file and reading the file back. The renderer tests keep one renderer over
 * several updates where the point is what it remembers, and a fresh one per case where the point
 * is a single sequence. The Terminal tests let the destructor run before they read, as its closing
 * bytes are part of what they expect.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "testkit/temp_dir.h"

namespace console {
namespace {

// A small terminal of its own, to see what the renderer's bytes do: the
// sequences the renderer may send (cursor position, colours, autowrap,
// erase below) and UTF-8 characters, with the deferred wrap of xterm.
class FakeTerminal {
 public:
  struct Shown {
    std::string character = "~";  // "~": still what was there before
    int fg = -1;                  // -1: the terminal's default colours
    int bg = -1;
  };

  FakeTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  // Splits the bytes into control sequences and characters and gives each to control or print. A
  // failed ASSERT leaves only the function it stands in: one inside control still lets this loop
  // go on with the next bytes, and the calling test goes on too.
  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are sent";
        // A sequence ends at its first byte from 0x40 to 0x7E. For "\x1b[1;3H" the scan starts at
        // the '1' and stops at the 'H', so control gets "1;3" and 'H'.
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        control(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
        i = end + 1;
        continue;
      }
      ASSERT_GE(c, 0x20) << "no control bytes are sent";
      // The lead byte tells the length of a UTF-8 character: 'a' is below 0x80 and takes one byte,
      // while '╔' starts with 0xE2 and takes three.
      std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      print(std::string(bytes.substr(i, length)));
      i += length;
    }
  }

  // Columns and rows count from 1 and the cells lie row by row: on 80 by 25, column 1 row 1 is
  // index 0 and column 80 row 25 is 24 * 80 + 79 = 1999. The caller keeps both numbers within the
  // terminal.
  const Shown& at(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int column() const { return column_; }
  int row() const { return row_; }
  int scrolled() const { return scrolled_; }
  bool autowrap() const { return autowrap_; }

 private:
  Shown& cell(int column, int row) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }

  // A character in the last column leaves the cursor there with the wrap pending; only the next
  // character moves to the following row. On 80 columns the 80th character stays at column 80 and
  // the 81st lands in column 1 below. With autowrap off the 81st overwrites column 80 instead.
  void print(const std::string& character) {
    if (wrap_pending_ && autowrap_) {
      column_ = 1;
      line_feed();
    }
    wrap_pending_ = false;
    cell(column_, row_) = {character, fg_, bg_};
    if (column_ < columns_) {
      ++column_;
    } else {
      wrap_pending_ = true;
    }
  }

  // Moves down one row in the same column. On the last row the cursor stays, the top row's cells
  // are dropped, and the new bottom row holds "~" again, as if nothing had been written there.
  void line_feed() {
    if (row_ < rows_) {
      ++row_;
      return;
    }
    ++scrolled_;
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(columns_ * rows_));
  }

  // Reads decimal numbers between semicolons: "0;30;47" gives 0, 30 and 47. An empty string gives
  // no numbers, and a missing number beside a semicolon counts as 0.
  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> out;
    int value = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        out.push_back(value);
        value = 0;
        any = false;
      } else {
        value = value * 10 + (c - '0');
        any = true;
      }
    }
    if (any || !out.empty()) out.push_back(value);
    return out;
  }

  // Takes only the sequences named in its branches; any other fails the test, so a new sequence in
  // bytes that are fed here needs a branch of its own. Each sequence also drops a pending wrap.
  // The renderer does not lean on a wrap: after the terminal's last column, update sends a
  // position before the next cell.
  void control(const std::string& params, char final_byte) {
    wrap_pending_ = false;
    if (final_byte == 'H') {
      const std::vector<int> n = numbers(params);
      ASSERT_EQ(n.size(), 2u);
      // A position past the edge is pulled back to it, so it shows here only as a cursor or a
      // character in the wrong place, not as a failure.
      row_ = std::clamp(n[0], 1, rows_);
      column_ = std::clamp(n[1], 1, columns_);
    } else if (final_byte == 'm') {
      // The numbers apply in order, so the leading 0 resets both colours before the new ones are
      // set: "0;94;42" ends with foreground 94 - 90 + 8 = 12 and background 2.
      for (int n : numbers(params)) {
        if (n == 0)
          fg_ = bg_ = -1;
        else if (n >= 30 && n <= 37)
          fg_ = n - 30;
        else if (n >= 90 && n <= 97)
          fg_ = n - 90 + 8;
        else if (n >= 40 && n <= 47)
          bg_ = n - 40;
        else
          FAIL() << "colour " << n;
      }
    } else if (params == "?7" && (final_byte == 'l' || final_byte == 'h')) {
      autowrap_ = final_byte == 'h';
    } else if (final_byte == 'J' && params.empty()) {
      for (int row = row_; row <= rows_; ++row) {
        for (int column = row == row_ ? column_ : 1; column <= columns_; ++column) {
          cell(column, row) = {" ", fg_, bg_};
        }
      }
    } else {
      FAIL() << "sequence " << params << final_byte;
    }
  }

  int columns_, rows_;
  std::vector<Shown> cells_;
  int column_ = 1, row_ = 1;
  int fg_ = -1, bg_ = -1;
  bool autowrap_ = true;
  bool wrap_pending_ = false;
  // Counts the rows pushed out at the top; a drawing that must not scroll leaves it at 0.
  int scrolled_ = 0;
};

// The ANSI colour numbers of the PC colours 0 to 15.
constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// Every cell that the screen knows is on the fake terminal, in its colours.
void expect_terminal_shows(const FakeTerminal& terminal, const Screen& screen, int columns,
                           int rows, const std::string& what) {
  // Compares only the part that the terminal and the screen share, so a terminal of another size
  // can be checked too.
  for (int row = 1; row <= std::min(rows, kScreenRows); ++row) {
    for (int column = 1; column <= std::min(columns, kScreenColumns); ++column) {
      const Cell& cell = screen.cell(column, row);
      // An unknown cell is not compared, as the terminal may show there either its older text or a
      // blank from the renderer.
      if (!cell.known) continue;
      const FakeTerminal::Shown& shown = terminal.at(column, row);
      const std::string character(1, static_cast<char>(cell.character));
      ASSERT_EQ(shown.character, cp437_to_utf8(character))
          << what << " at column " << column << " row " << row;
      ASSERT_EQ(shown.fg, kAnsiOfPc[cell.foreground]) << what << " at " << column << "," << row;
      ASSERT_EQ(shown.bg, kAnsiOfPc[cell.background]) << what << " at " << column << "," << row;
    }
  }
}

// One renderer goes through all the steps, so each expected string holds only what differs from
// the state sent before it.
TEST(TerminalRenderer, FirstDrawingThenOnlyTheChanges) {
  Screen screen;
  TerminalRenderer renderer(true, {});
  EXPECT_EQ(renderer.update(screen), "") << "nothing drawn: not even the cursor moves";
  screen.set_colors(kBlack, kLightGrey);
  screen.write("ab");
  EXPECT_EQ(renderer.update(screen), "\x1b[?7l\x1b[1;1H\x1b[0;30;47mab\x1b[0m\x1b[?7h\x1b[1;3H");
  EXPECT_EQ(renderer.update(screen), "");
  screen.move_cursor(2, 1);
  screen.write("c");
  // The cursor ends at column 3, where it stood after the last drawing, yet its position is sent
  // again because writing the cell has moved the terminal's cursor.
  EXPECT_EQ(renderer.update(screen), "\x1b[?7l\x1b[1;2H\x1b[0;30;47mc\x1b[0m\x1b[?7h\x1b[1;3H");
  screen.move_cursor(5, 2);
  EXPECT_EQ(renderer.update(screen), "\x1b[2;5H") << "a moved cursor alone";
}

TEST(TerminalRenderer, ColoursAndCharacters) {
  const struct {
    int fg, bg;
    unsigned char character;
    bool utf8;
    std::string expected;
  } cases[] = {
      {0, 7, 201, true, "\x1b[0;30;47m╔"},  {7, 0, 17, true, "\x1b[0;37;40m◄"},
      {1, 4, 'x', true, "\x1b[0;34;41mx"},  {6, 3, 'x', true, "\x1b[0;33;46mx"},
      {8, 1, 'x', true, "\x1b[0;90;44mx"},  {9, 2, 'x', true, "\x1b[0;94;42mx"},
      {12, 5, 'x', true, "\x1b[0;91;45mx"}, {14, 6, 'x', true, "\x1b[0;93;43mx"},
      {15, 0, 'x', true, "\x1b[0;97;40mx"}, {0, 7, 201, false, "\x1b[0;30;47m+"},
      {0, 7, 27, false, "\x1b[0;30;47m<"},  {0, 7, 0, false, "\x1b[0;30;47m "},
  };
  for (const auto& c : cases) {
    Screen screen;
    TerminalRenderer renderer(c.utf8, {});
    screen.set_colors(c.fg, c.bg);
    // The length is given because character 0 is one of the cases: built from a C string, it would
    // be empty text.
    screen.write(std::string(1, static_cast<char>(c.character)));
    // Blue on red shows the swapped numbering: PC colours 1 and 4 become ANSI 4 and 1, so 30 + 4 =
    // 34 and 40 + 1 = 41. Foreground 14 is the bright form of 6, which is ANSI 3, so it gives 93.
    EXPECT_EQ(renderer.update(screen),
              "\x1b[?7l\x1b[1;1H" + c.expected + "\x1b[0m\x1b[?7h\x1b[1;2H")
        << c.fg << " " << c.bg << " " << int{c.character};
  }
}

TEST(TerminalRenderer, TheLastCellWithoutScrolling) {
  Screen screen;
  screen.set_colors(kBlack, kLightGrey);
  screen.move_cursor(79, 25);
  screen.write("x");
  screen.store(80, 25, 188);
  screen.move_cursor(1, 1);
  TerminalRenderer renderer(true, {});
  FakeTerminal terminal(80, 25);
  terminal.feed(renderer.update(screen));
  EXPECT_EQ(terminal.scrolled(), 0);
  // Autowrap is off while the cells go out and must be on again at the end, or later long lines
  // would pile up in the last column.
  EXPECT_TRUE(terminal.autowrap());
  EXPECT_EQ(terminal.at(80, 25).character, "╝");
  EXPECT_EQ(terminal.at(79, 25).character, "x");
  EXPECT_EQ(terminal.column(), 1);
  EXPECT_EQ(terminal.row(), 1);
}

TEST(TerminalRenderer, CellsBeyondASmallTerminalAreNotSent) {
  Screen screen;
  screen.move_cursor(1, 20);
  screen.write(std::string(80, 'a'));
  // The screen's cursor lies outside 60 by 20, so update ends without a cursor position.
  screen.move_cursor(70, 21);
  TerminalRenderer renderer(true, {60, 20});
  const std::string bytes = renderer.update(screen);
  FakeTerminal terminal(60, 20);
  terminal.feed(bytes);
  EXPECT_EQ(terminal.scrolled(), 0);
  EXPECT_EQ(terminal.at(60, 20).character, "a");
  // The raw bytes are searched because the fake terminal pulls a position beyond its edge back
  // inside and would hide it.
  EXPECT_EQ(bytes.find("\x1b[20;61H"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[21;"), std::string::npos) << "the cursor stays off a missing row";
}

TEST(TerminalRenderer, ACellScrolledInFromOutsideTheDrawingIsBlanked) {
  Screen screen;
  screen.write("abc");
  screen.move_cursor(1, 2);
  screen.write("d");  // the second row holds "d" and then cells never written
  TerminalRenderer renderer(true, {});
  FakeTerminal terminal(80, 25);
  terminal.feed(renderer.update(screen));
  screen.set_region(1, 1, 3, 2);
  screen.move_cursor(1, 2);
  // The cursor is on the region's last row, so the line end scrolls the region and brings the
  // never written cells of row 2 up over "bc".
  screen.end_line();  // row 1 becomes "d" and two unknown cells
  terminal.feed(renderer.update(screen));
  EXPECT_EQ(terminal.at(1, 1).character, "d");
  EXPECT_EQ(terminal.at(2, 1).character, " ");
  // The blank goes out after a reset, so it carries the terminal's default colours and not those
  // of the "b" it covers.
  EXPECT_EQ(terminal.at(2, 1).fg, -1);
  EXPECT_EQ(terminal.at(4, 1).character, "~");
  EXPECT_EQ(renderer.update(screen), "") << "blanked once";
}

TEST(TerminalRenderer, RandomDrawingComesOutCellByCell) {
  // The fixed seed makes a failing step come back on the next run. Another standard library may
  // draw other steps from the same seed, as the distribution's method is left to it.
  std::mt19937 random(7);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Screen screen;
  TerminalRenderer renderer(true, {});
  FakeTerminal terminal(80, 25);
  for (int step = 0; step < 400; ++step) {
    switch (pick(0, 5)) {
      case 0: {
        const int left = pick(1, 80), top = pick(1, 25);
        screen.set_region(left, top, pick(left, 80), pick(top, 25));
        break;
      }
      case 1:
        // The background stays within 0 to 7: the renderer masks it with 7, while
        // expect_terminal_shows looks it up unmasked, so 8 would go out as 0 and be expected as 8.
        screen.set_colors(pick(0, 15), pick(0, 7));
        break;
      case 2: {
        std::string text;
        for (int n = pick(1, 90); n > 0; --n) text += static_cast<char>(pick(0, 255));
        screen.write(text);
        break;
      }
      case 3:
        screen.end_line();
        break;
      case 4:
        screen.move_cursor(pick(1, 80), pick(1, 25));
        break;
      case 5:
        if (pick(0, 3) == 0) screen.clear();
        screen.store(pick(1, 80), pick(1, 25), static_cast<unsigned char>(pick(0, 255)));
        break;
    }
    // About one step in three is drawn, so an update often has to carry the changes of several
    // steps at once.
    if (pick(0, 2) == 0) {
      terminal.feed(renderer.update(screen));
      expect_terminal_shows(terminal, screen, 80, 25, "step " + std::to_string(step));
      ASSERT_EQ(terminal.scrolled(), 0);
      // Until a cell has been sent the renderer leaves the cursor alone, so there is no position
      // to compare.
      if (renderer.lowest_drawn_row() == 0) continue;
      ASSERT_EQ(terminal.column(), screen.cursor_screen_column());
      ASSERT_EQ(terminal.row(), screen.cursor_screen_row());
    }
  }
}

TEST(TerminalRenderer, LeavingPutsTheCursorBelowTheDrawingWithoutScrolling) {
  const struct {
    int bottom;  // the lowest row drawn
    TerminalSize size;
    std::string expected;
  } cases[] = {
      {24, {80, 25}, "\x1b[0m\x1b[?7h\x1b[25;1H\x1b[K"},
      {25, {80, 25}, "\x1b[0m\x1b[?7h\x1b[25;1H"},
      {25, {100, 40}, "\x1b[0m\x1b[?7h\x1b[26;1H\x1b[K"},
      {10, {80, 25}, "\x1b[0m\x1b[?7h\x1b[11;1H\x1b[K"},
  };
  for (const auto& c : cases) {
    Screen screen;
    TerminalRenderer renderer(true, c.size);
    EXPECT_EQ(renderer.leave(), "");
    screen.store(5, c.bottom, 'x');
    // The bytes are not needed, but the call is: leave works from the cells that update has
    // recorded as sent.
    renderer.update(screen);
    EXPECT_EQ(renderer.lowest_drawn_row(), c.bottom);
    EXPECT_EQ(renderer.leave(), c.expected) << c.bottom;
  }
}

TEST(TerminalRenderer, LeavingBelowAMessageScrollsOnTheLastRow) {
  const struct {
    int row;  // where the message ends
    TerminalSize size;
    std::string expected;
  } cases[] = {
      {24, {80, 25}, "\x1b[0m\x1b[?7h\x1b[25;1H\x1b[K"},
      {25, {80, 25}, "\x1b[0m\x1b[?7h\x1b[25;1H\n\x1b[K"},
      {25, {100, 40}, "\x1b[0m\x1b[?7h\x1b[26;1H\x1b[K"},
  };
  for (const auto& c : cases) {
    Screen screen;
    TerminalRenderer renderer(true, c.size);
    // The one character leaves the cursor on its own row, which is the row that leave_below_cursor
    // counts from.
    screen.move_cursor(20, c.row);
    screen.write("x");
    renderer.update(screen);
    EXPECT_EQ(renderer.leave_below_cursor(), c.expected) << c.row;
  }
}

// What a Terminal over a file sends for `act`.
template <typename Act>
std::string sent_by(TerminalSize size, bool utf8, Act act) {
  // The file is no terminal, so redraw keeps the size given here and does not ask the system for
  // one.
  testkit::TempDir dir;
  const std::string path = dir.file("out");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns a
  // string.
  EXPECT_GE(fd, 0);
  {
    // The inner block destroys the Terminal while the descriptor is still open, so its closing
    // bytes reach the file before it is read.
    Terminal terminal(fd, size, utf8);
    act(terminal);
  }
  close(fd);
  return testkit::read_file(path);
}

TEST(Terminal, ARedrawClearsAndSendsEveryKnownCell) {
  Screen screen;
  screen.move_cursor(3, 2);
  screen.write("ab");
  // Both drawings in the result must equal these bytes: redraw starts a new renderer, which
  // remembers no sent cell and so sends them all again.
  const std::string cells = TerminalRenderer(true, {}).update(screen);
  const std::string leave = "\x1b[0m\x1b[?7h\x1b[3;1H\x1b[K";
  EXPECT_EQ(sent_by({80, 25}, true,
                    [&](Terminal& t) {
                      t.show(screen);
                      t.redraw(screen, "too small", true);
                    }),
            cells + "\x1b[0m\x1b[H\x1b[2J" + cells + leave);
  EXPECT_EQ(sent_by({80, 25}, true, [&](Terminal& t) { t.redraw(screen, "too small", true); }), "")
      << "nothing drawn yet: nothing to draw again";
}

TEST(Terminal, TooSmallForTheScreenItShowsOneLineUntilItFits) {
  Screen screen;
  // The known cells reach column 72 and row 24, which does not fit 40 by 20. The first show still
  // sends the 'y' and leaves out this cell.
  screen.store(72, 24, 'x');
  screen.store(1, 1, 'y');
  const std::string sent = sent_by({40, 20}, false, [&](Terminal& t) {
    t.show(screen);
    t.redraw(screen, "The terminal is too small for the window, by far.", false);
    // This cell would fit the small terminal, so its absence from the result shows that show sends
    // nothing, not that the cell was out of range.
    screen.store(2, 1, 'z');
    t.show(screen);  // nothing while it is too small
  });
  const std::string first = "\x1b[?7l\x1b[1;1H\x1b[0;37;40my\x1b[0m\x1b[?7h\x1b[1;1H";
  EXPECT_EQ(sent,
            first + "\x1b[0m\x1b[H\x1b[2J" + "The terminal is too small for the windo" + "\r\n")
      << "cut short of the last column; the run ends below it";
}

TEST(Terminal, AfterAStopTheLineNotYetEndedComesAgain) {
  const Screen screen;
  EXPECT_EQ(sent_by({80, 25}, true,
                    [&](Terminal& t) {
                      t.write_text("done");
                      t.end_line();
                      // Only this text comes again: end_line has cleared "done" from the open
                      // line. The final line end in the result is the destructor's.
                      t.write_text("Press \x11\xD9");
                      t.redraw(screen, "too small", false);  // a resize: the terminal keeps text
                      t.redraw(screen, "too small", true);
                    }),
            "done\r\nPress ◄┘Press ◄┘\r\n");
}

TEST(Terminal, ALineEndAfterTextOnAFile) {
  EXPECT_EQ(sent_by({80, 25}, true,
                    [](Terminal& t) {
                      t.write_text(std::string(80, 'x'));
                      t.end_line();
                      t.end_line();
                    }),
            std::string(80, 'x') + "\r\n\r\n")
      << "a file has no held last column";
}

TEST(Terminal, LeavingBelowAMessage) {
  Screen screen;
  // The message ends on the terminal's last row, the case where a newline scrolls to make room for
  // the prompt.
  screen.move_cursor(1, 25);
  screen.write("Press");
  EXPECT_EQ(sent_by({80, 25}, true,
                    [&](Terminal& t) {
                      t.show(screen);
                      t.leave_below_message();
                    }),
            TerminalRenderer(true, {}).update(screen) + "\x1b[0m\x1b[?7h\x1b[25;1H\n\x1b[K")
      << "once only: the destructor adds nothing";
  EXPECT_EQ(sent_by({80, 25}, true,
                    [](Terminal& t) {
                      t.write_text("Press");
                      // With nothing drawn this returns without marking the terminal as left, so
                      // the destructor still ends the open line.
                      t.leave_below_message();
                    }),
            "Press\r\n")
      << "text at the terminal's cursor ends its line";
}

TEST(Terminal, TextLinesAndTheScreenGoToTheFileAndLeaveItInOrder) {
  testkit::TempDir dir;
  const std::string path = dir.file("out");
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    {
      Terminal terminal(fd, TerminalSize{80, 25}, true);
      EXPECT_TRUE(terminal.size().has_value());
      terminal.write_text("Press \x11\xD9");
      terminal.end_line();
      // Left without end_line on purpose: the destructor supplies the line end after the 'x'.
      terminal.write_text("x");
    }
    close(fd);
  }
  EXPECT_EQ(testkit::read_file(path), "Press ◄┘\r\nx\r\n");

  // Opening with O_TRUNC empties the file, so the second result holds the screen's bytes alone.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    Terminal terminal(fd, TerminalSize{80, 25}, false);
    Screen screen;
    screen.move_cursor(1, 3);
    // Character 201 is a box corner, which goes out as '+' because this Terminal is not UTF-8.
    screen.write("\xC9");
    terminal.show(screen);
  }
  close(fd);
  EXPECT_EQ(testkit::read_file(path),
            "\x1b[?7l\x1b[3;1H\x1b[0;37;40m+\x1b[0m\x1b[?7h\x1b[3;2H"
            "\x1b[0m\x1b[?7h\x1b[4;1H\x1b[K");
}

TEST(Terminal, AFileIsNoTerminal) {
  testkit::TempDir dir;
  const int fd = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(terminal_size(fd).has_value());
  {
    Terminal terminal(fd);
    // The size stays unset for the caller to see, while the renderer inside works with the default
    // 80 by 25.
    EXPECT_FALSE(terminal.size().has_value());
  }
  close(fd);
}

}  // namespace
}  // namespace console
