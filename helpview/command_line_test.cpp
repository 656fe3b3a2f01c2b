/*
 * Checks argument parsing, integer reading and the window bounds with tables of inputs and
 * expected results. The three functions are called directly, without a console, a help file or a
 * real terminal. EXPECT checks let a loop go on after a failure, so one run reports each row that
 * is wrong.
 */
#include "helpview/command_line.h"

#include <gtest/gtest.h>

namespace helpview {
namespace {

// Repeats the initial values of Corners on purpose: a change of the defaults there must be made
// here too.
const Corners kDefaults{8, 18, 72, 24};

// Three or five arguments leave the corners incomplete, so the numbers given are dropped and the
// defaults stay. "00" is an ordinary label because labels are compared as text, not as numbers.
// The row with "ten" expects x1 to be 0: parsing passes it on, and refusing it is left to
// window_is_usable.
TEST(TakeArguments, DefaultsAndWhatReplacesThem) {
  const struct {
    std::vector<std::string> args;
    std::string help_file, label;
    bool whole_file;
    Corners corners;
    bool key_prompt;
  } cases[] = {
      {{}, "", "0", true, kDefaults, false},
      {{"H.HLP"}, "H.HLP", "0", true, kDefaults, false},
      {{"H.HLP", "intro"}, "H.HLP", "INTRO", false, kDefaults, false},
      {{"H.HLP", "  0  "}, "H.HLP", "0", true, kDefaults, false},
      {{"H.HLP", "00"}, "H.HLP", "00", false, kDefaults, false},
      {{"H.HLP", "a", "1"}, "H.HLP", "A", false, kDefaults, false},
      {{"H.HLP", "a", "1", "2", "3"}, "H.HLP", "A", false, kDefaults, false},
      {{"H.HLP", "a", "1", "2", "30", "20"}, "H.HLP", "A", false, {1, 2, 30, 20}, false},
      {{"H.HLP", "a", "1", "2", "30", "20", "k"}, "H.HLP", "A", false, {1, 2, 30, 20}, true},
      {{"H.HLP", "a", "1", "2", "30", "20", ""}, "H.HLP", "A", false, {1, 2, 30, 20}, true},
      {{"H.HLP", "a", "1", "2", "30", "20", "k", "more", "ignored"},
       "H.HLP",
       "A",
       false,
       {1, 2, 30, 20},
       true},
      {{"H.HLP", "a", "ten", "2", "30", "20"}, "H.HLP", "A", false, {0, 2, 30, 20}, false},
  };
  for (const auto& c : cases) {
    const ViewerArguments taken = take_arguments(c.args);
    const std::string name = std::to_string(c.args.size()) + " arguments";
    EXPECT_EQ(taken.help_file, c.help_file) << name;
    EXPECT_EQ(taken.label, c.label) << name;
    EXPECT_EQ(taken.whole_file, c.whole_file) << name;
    EXPECT_EQ(taken.corners, c.corners) << name;
    EXPECT_EQ(taken.key_prompt, c.key_prompt) << name;
  }
}

// The label has 204 characters, so exactly "tail" must be lost. The expected length ties this test
// to the value of kMaxLineLength.
TEST(TakeArguments, ALongLabelCountsWithItsFirst200Characters) {
  const std::string label = std::string(200, 'a') + "tail";
  EXPECT_EQ(take_arguments({"H", label}).label, std::string(200, 'A'));
}

// Blanks around digits give 0, unlike blanks around a label, which are trimmed. In the last row
// the first nine digits make 999,999,999; the tenth would make 9,999,999,999 and is held at the
// ceiling, where the remaining digits leave it.
TEST(ToInteger, WhollyAnIntegerOrZero) {
  const struct {
    const char* text;
    long long value;
  } cases[] = {
      {"8", 8},   {"080", 80}, {"+5", 5},  {"-3", -3},
      {"0", 0},   {"ten", 0},  {"", 0},    {"12a", 0},
      {" 12", 0}, {"12 ", 0},  {"+", 0},   {"-", 0},
      {"1.5", 0}, {"0x10", 0}, {"--1", 0}, {"99999999999999999999999", 1'000'000'000},
  };
  for (const auto& c : cases) EXPECT_EQ(to_integer(c.text), c.value) << c.text;
}

// Swapped corners need no check of their own: x1 40 with x2 10 gives a difference of -30, which is
// below 2. The smallest usable frame, 10 to 12 by 5 to 7, leaves just column 11 and row 6 for
// text.
TEST(WindowIsUsable, BoundsTextAreaAndTheTerminal) {
  const struct {
    Corners corners;
    // nullopt means the size is unknown, which skips the terminal check and leaves the fixed
    // bounds in force.
    std::optional<console::TerminalSize> terminal;
    bool usable;
  } cases[] = {
      {kDefaults, std::nullopt, true},
      {{1, 1, 80, 25}, std::nullopt, true},
      {{0, 1, 80, 25}, std::nullopt, false},
      {{8, 24, 72, 25}, std::nullopt, false},
      {{8, 18, 72, 2}, std::nullopt, false},
      {{79, 1, 80, 25}, std::nullopt, false},
      {{1, 1, 81, 25}, std::nullopt, false},
      {{1, 1, 80, 26}, std::nullopt, false},
      {{1, 1, 2, 25}, std::nullopt, false},
      {{-1, 1, 80, 25}, std::nullopt, false},
      // Within the bounds but without a text area.
      {{10, 5, 11, 20}, std::nullopt, false},
      {{10, 5, 40, 6}, std::nullopt, false},
      {{40, 5, 10, 20}, std::nullopt, false},
      {{10, 20, 40, 5}, std::nullopt, false},
      // The smallest text area: one column, one row.
      {{10, 5, 12, 7}, std::nullopt, true},
      // The terminal's present size.
      {kDefaults, console::TerminalSize{80, 25}, true},
      {kDefaults, console::TerminalSize{72, 24}, true},
      {kDefaults, console::TerminalSize{71, 40}, false},
      {kDefaults, console::TerminalSize{200, 23}, false},
      {{1, 1, 80, 25}, console::TerminalSize{200, 60}, true},
  };
  // Names the failing row by its position in the table, counted from 0.
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(window_is_usable(c.corners, c.terminal), c.usable) << "case " << n;
    ++n;
  }
}

}  // namespace
}  // namespace helpview
