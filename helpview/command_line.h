// The help viewer's command line:
//   glimpane [help file [label [x1 y1 x2 y2 [key prompt]]]]
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace helpview {

// The frame's corners, 1-based screen columns and rows.
struct Corners {
  long long x1 = 8;
  long long y1 = 18;
  long long x2 = 72;
  long long y2 = 24;

  bool operator==(const Corners&) const = default;
};

struct ViewerArguments {
  std::string help_file;   // empty when not given
  std::string label;       // through trim_upper; "0" when not given
  bool whole_file = true;  // the label is the whole-file label
  Corners corners;         // all four from the command line, or the defaults
  bool key_prompt = false;
};

// Takes the arguments after the program's name. The corners replace the
// defaults only when all four are there (at least six arguments); a
// seventh argument, whatever it says, asks for the key prompt; later ones
// are ignored.
ViewerArguments take_arguments(const std::vector<std::string>& args);

// The integer that the whole text spells (an optional sign, then digits);
// 0 for any other text. Values too large for the screen stay too large.
long long to_integer(std::string_view text);

// True when the corners are within their bounds (x1 1 to 78, y1 1 to 23,
// x2 3 to 80, y2 3 to 25), leave a text area of at least one column and one
// row inside the frame, and the frame fits the terminal (when its size is
// known).
bool window_is_usable(const Corners& corners, std::optional<console::TerminalSize> terminal);

}  // namespace helpview
