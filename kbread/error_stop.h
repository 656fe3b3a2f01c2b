// The translators' one way of reporting a fault they detect themselves.
#pragma once

#include <string_view>

#include "console/console.h"

namespace kbread {

// Drops waiting key presses, writes "ERROR: " and the message (cut to 200
// characters) as a line, then "press any key..." without a line end, waits
// for one key press and ends the run with exit code 99 (ProgramExit). At the
// end of input the wait ends at once; the exit code is the same.
[[noreturn]] void error_stop(console::Console& console, std::string_view message);

}  // namespace kbread
