/*
 * Draws the framed window and runs the paging loop, with the state of the run in one HelpWindow.
 * After open_window has drawn the frame, page_through alternates show_page with a command until
 * the reader leaves. Pages share the file's reading position: after a full page the line that
 * follows is already in the buffer, and held_line has its number, so paging down needs no seek.
 * Code that moves the file in between must set held_line to 0, as print_paragraph does.
 */
#include "helpview/help_window.h"

#include "console/program_exit.h"
#include "console/text.h"
#include "helpview/commands.h"
#include "helpview/messages.h"

namespace helpview {
namespace {

// Code page 437's double-line frame.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kHorizontal = static_cast<char>(205);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kVertical = static_cast<char>(186);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr unsigned char kBottomRight = 188;

constexpr int kKeyPromptMinWidth = 29;

void frame_colors(console::Screen& screen) {
  screen.set_colors(console::kBlack, console::kLightGrey);
}
void prompt_colors(console::Screen& screen) {
  screen.set_colors(console::kLightGrey, console::kBlack);
}

// The output region of the text: from the text area's top-left cell to
// the screen's bottom-right one.
void text_region(HelpWindow& w) {
  w.screen.set_region(w.x1 + 1, w.y1 + 1, console::kScreenColumns, console::kScreenRows);
}

}  // namespace

HelpWindow::HelpWindow(console::Screen& screen, console::Console& console,
                       console::Printer& printer, HelpFile& file, const Corners& corners)
    : screen(screen),
      console(console),
      printer(printer),
      file(file),
      x1(static_cast<int>(corners.x1)),
      y1(static_cast<int>(corners.y1)),
      x2(static_cast<int>(corners.x2)),
      y2(static_cast<int>(corners.y2)) {}

void open_window(HelpWindow& w) {
  frame_colors(w.screen);
  w.screen.set_region(w.x1, w.y1, w.x2, w.y2);
  w.screen.clear();
  w.screen.set_region(w.x1, w.y1, console::kScreenColumns, console::kScreenRows);
  draw_frame(w);
}

void draw_frame(HelpWindow& w) {
  console::Screen& s = w.screen;
  const std::string rule(static_cast<std::size_t>(w.x2 - w.x1 - 1), kHorizontal);
  const int right = w.x2 - w.x1 + 1;
  // The cursor counts from 1 at the region's top-left corner: a frame from row 18 to row 24 has
  // its bottom at 7. The store call below takes screen coordinates instead.
  const int bottom = w.y2 - w.y1 + 1;
  s.move_cursor(1, 1);
  s.write(kTopLeft + rule + kTopRight);
  for (int row = 2; row < bottom; ++row) {
    s.move_cursor(1, row);
    s.write(std::string(1, kVertical));
    s.move_cursor(right, row);
    s.write(std::string(1, kVertical));
  }
  s.move_cursor(1, bottom);
  s.write(kBottomLeft + rule);
  // Written in the screen's last cell, the corner would scroll the screen;
  // it is stored straight into its cell instead, as it is in every case.
  if (!(w.x2 == console::kScreenColumns && w.y2 == console::kScreenRows)) {
    s.write(std::string(1, static_cast<char>(kBottomRight)));
  }
  s.store(w.x2, w.y2, kBottomRight);
  if (w.key_prompt && w.text_width() >= kKeyPromptMinWidth) {
    s.move_cursor((w.text_width() - kKeyPromptMinWidth) / 2 + 1, w.page_height() + 2);
    prompt_colors(s);
    s.write(helpview::key_prompt(w.ascii_pictures));
    frame_colors(s);
  }
}

void show_page(HelpWindow& w, std::uint64_t number) {
  bool has_line = true;
  // A page that follows on has its first line in the buffer already. Otherwise read_through goes
  // there, and a smaller result means that the file has no such line, as for an empty paragraph at
  // its end.
  if (number != w.held_line) has_line = w.file.read_through(number, w.line) == number;
  w.screen.set_region(w.x1 + 1, w.y1 + 1, w.x2 - 1, w.y2 - 1);
  w.screen.clear();
  // Only the clearing is confined to the text area. Writing uses the wider region, so that a line
  // filling the text width stops short of the region's edge and does not wrap.
  text_region(w);
  w.screen.move_cursor(1, 1);
  if (!has_line || is_label_line(w.line, w.marker)) {
    w.at_paragraph_end = true;
  } else {
    int count = 0;
    do {
      if (count != 0) w.screen.end_line();
      ++count;
      w.screen.write(console::cut(w.line, static_cast<std::size_t>(w.text_width())));
      // Asked before the next read: afterwards at_end could be true while the last line still
      // waits in the buffer, not yet shown.
      w.at_paragraph_end = w.file.at_end();
      w.line = w.file.read_line();
      if (is_label_line(w.line, w.marker)) w.at_paragraph_end = true;
    } while (!w.at_paragraph_end && count != w.page_height());
  }
  w.held_line = number + static_cast<std::uint64_t>(w.page_height());
}

void print_paragraph(HelpWindow& w, std::uint64_t first_line) {
  if (!w.printer.print_line("") && !w.printer.print_line("")) {
    error_wait(w.console, kPrinterNotReady, w.ascii_pictures);
  }
  std::string line;
  // Reads up to the line before the paragraph, so the loop's first read_line gives first_line;
  // what lands in `line` here is dropped.
  w.file.read_through(first_line - 1, line);
  bool label_read = false;
  do {
    line = w.file.read_line();
    label_read = is_label_line(line, w.marker);
    if (!label_read && !w.printer.print_line(line)) {
      error_wait(w.console, kPrinterNotReady, w.ascii_pictures);
    }
  } while (!label_read && !w.file.at_end());
  if (!w.printer.print_line("")) error_wait(w.console, kPrinterNotReady, w.ascii_pictures);
  // The file has moved on: the next page is read afresh.
  w.held_line = 0;
}

int page_through(HelpWindow& w) {
  const auto page = static_cast<std::uint64_t>(w.page_height());
  w.page_start = w.first_line;
  for (;;) {
    show_page(w, w.page_start);
    // The cursor waits on the frame's lower-right corner.
    w.screen.move_cursor(w.x2 - w.x1, w.y2 - w.y1);
    const std::optional<Command> command = read_command(w.console);
    if (!command) throw console::IoFailure("keyboard: end of input while waiting for a key");
    switch (*command) {
      case Command::kPageUp:
        w.page_start = w.page_start - w.first_line > page ? w.page_start - page : w.first_line;
        break;
      case Command::kPageDown:
        if (!w.at_paragraph_end) w.page_start += page;
        break;
      case Command::kEnter:
        if (w.at_paragraph_end) return 0;
        w.page_start += page;
        break;
      case Command::kHome:
        w.page_start = w.first_line;
        break;
      case Command::kEnd:
      case Command::kEscape:
        w.at_paragraph_end = true;
        return 0;
      case Command::kPrint:
        print_paragraph(w, w.first_line);
        break;
    }
  }
}

}  // namespace helpview
