// The help window: the frame on the screen, the paragraph shown a page at a
// time inside it, the paging commands and the printing of the paragraph.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "console/screen.h"
#include "helpview/command_line.h"
#include "helpview/help_file.h"

namespace helpview {

// One run's window and paging state.
struct HelpWindow {
  console::Screen& screen;
  console::Console& console;  // writes into `screen`; the keys
  console::Printer& printer;
  HelpFile& file;

  int x1, y1, x2, y2;  // the frame, from the checked corners
  bool key_prompt = false;
  bool ascii_pictures = false;  // the Enter key's picture in ASCII (see messages.h)
  char marker = kLabelMarker;

  std::uint64_t first_line = 1;  // the paragraph's first line
  std::uint64_t page_start = 1;  // the line at the top of the page
  std::uint64_t held_line = 0;   // the line in `line` when the next page follows on; 0: none
  bool at_paragraph_end = false;
  std::string line;  // the line buffer

  HelpWindow(console::Screen& screen, console::Console& console, console::Printer& printer,
             HelpFile& file, const Corners& corners);

  int text_width() const { return x2 - x1 - 1; }
  int page_height() const { return y2 - y1 - 1; }
};

// Clears the frame's rectangle in black on light grey and draws the frame
// (and the key prompt when wanted), leaving the output region from the
// frame's top-left corner to the screen's bottom-right one.
void open_window(HelpWindow& window);
void draw_frame(HelpWindow& window);

// Clears the text area and shows the page that starts at line `number`;
// sets at_paragraph_end and held_line.
void show_page(HelpWindow& window, std::uint64_t number);

// Prints the paragraph that starts at `first_line`; a printer that is not
// ready ends the run through error_wait.
void print_paragraph(HelpWindow& window, std::uint64_t first_line);

// Shows pages and answers commands until the user leaves: returns 0. The
// end of the keys is a console read failure (IoFailure).
int page_through(HelpWindow& window);

}  // namespace helpview
