/*
 * Turns the program's arguments into a viewer request in two steps that the caller runs
 * separately. take_arguments rejects nothing: a corner that is no number becomes 0, and
 * window_is_usable refuses it later, since 0 lies below each lower bound. run_viewer opens the
 * help file in between, so a missing file is reported before a bad window.
 */
#include "helpview/command_line.h"

#include "console/text.h"
#include "helpview/help_file.h"

namespace helpview {
namespace {

// Beyond every screen position; larger values are kept at this.
constexpr long long kIntegerCeiling = 1'000'000'000;

bool in_range(long long value, long long low, long long high) {
  return value >= low && value <= high;
}

}  // namespace

long long to_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    // Clamping at each digit keeps the sum at 10,000,000,009 or less, so long text cannot
    // overflow. The loop still runs on, as a later non-digit must give 0.
    value = std::min(value * 10 + (c - '0'), kIntegerCeiling);
  }
  return negative ? -value : value;
}

ViewerArguments take_arguments(const std::vector<std::string>& args) {
  ViewerArguments taken;
  if (!args.empty()) taken.help_file = args[0];
  taken.label = trim_upper(args.size() >= 2 ? console::cut(args[1], kMaxLineLength)
                                            : std::string(kWholeFileLabel));
  taken.whole_file = taken.label == kWholeFileLabel;
  if (args.size() >= 6) {
    taken.corners = {to_integer(args[2]), to_integer(args[3]), to_integer(args[4]),
                     to_integer(args[5])};
  }
  taken.key_prompt = args.size() > 6;
  return taken;
}

bool window_is_usable(const Corners& c, std::optional<console::TerminalSize> terminal) {
  if (!in_range(c.x1, 1, 78) || !in_range(c.y1, 1, 23) || !in_range(c.x2, 3, 80) ||
      !in_range(c.y2, 3, 25)) {
    return false;
  }
  // The frame and the paging need a text area of a column and a row at least.
  if (c.x2 - c.x1 < 2 || c.y2 - c.y1 < 2) return false;
  // Corners are 1-based, so x2 may equal the column count: 72 fits 72 columns but not 71.
  if (terminal && (c.x2 > terminal->columns || c.y2 > terminal->rows)) return false;
  return true;
}

}  // namespace helpview
