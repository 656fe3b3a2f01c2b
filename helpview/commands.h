// The keyboard commands of the help viewer and its error stop.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"

namespace helpview {

enum class Command { kEnter, kEscape, kPrint, kPageUp, kPageDown, kHome, kEnd };

// Waits for a key that names a command and returns the command: Enter, Esc,
// P or p, PgUp, PgDn, Home or Ctrl+PgUp, End or Ctrl+PgDn. Every other key
// (an extended key with both its codes) is ignored and the wait goes on.
// nullopt when the keys end first.
std::optional<Command> read_command(console::Console& keys);

// Writes "ERROR: " and the message (cut to 200 characters), ends the line,
// writes "Press ", the Enter key's picture (in ASCII when `ascii`) and " to
// continue:", waits for a command key (or the end of the keys) and stops
// the program with exit code 99. It writes wherever the console's cursor is
// and restores nothing.
[[noreturn]] void error_wait(console::Console& console, std::string_view message,
                             bool ascii = false);

}  // namespace helpview
