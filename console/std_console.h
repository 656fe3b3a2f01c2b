// The console of a real run: the terminal, or plain standard input and
// output when they are not a terminal.
#pragma once

#include <memory>

#include "console/console.h"

namespace console {

// The console on standard input and standard output. Key presses are read
// in raw mode when standard input is a terminal; the terminal's mode is
// restored when the console is destroyed and on SIGINT, SIGTERM and SIGHUP.
std::unique_ptr<Console> make_std_console();

// The same, but keys and lines come from the controlling terminal (for a
// program whose standard input carries data). Returns nullptr when there is
// no controlling terminal.
std::unique_ptr<Console> make_tty_console();

}  // namespace console
