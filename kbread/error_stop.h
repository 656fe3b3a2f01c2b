// The translators' one way of reporting a fault they detect themselves.
#pragma once

#include <functional>
#include <string_view>

#include "console/console.h"
#include "console/program_exit.h"

namespace kbread {

// The run is unwinding from an error stop whose message stands; the wait
// for a key is still to come (see with_error_stop).
struct ErrorStopped : console::ProgramExit {};

// Drops waiting key presses, writes "ERROR: " and the message (cut to 200
// characters, its control bytes shown as "\xNN" on a terminal) as a line, then "press any key..."
// without a line end, and unwinds the run with ErrorStopped (exit code 99).
[[noreturn]] void error_stop(console::Console& console, std::string_view message);

// Runs `run` and returns what it returns. After an error stop in it, once
// the run has unwound (so that its output files hold all that it had
// written, even if the program is interrupted during the wait), waits for
// one key press, ends the console line and ends the run with exit code 99
// (ProgramExit). At the end of input the wait ends at once; the rest is the
// same.
int with_error_stop(console::Console& console, const std::function<int()>& run);

}  // namespace kbread
