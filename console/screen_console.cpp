/*
 * Runs show() before asking input_ for a line or key, so the user sees the current screen first.
 */
#include "console/screen_console.h"

namespace console {

std::optional<std::string> ScreenConsole::read_line(std::size_t max_length) {
  show();
  return input_.read_line(max_length);
}

bool ScreenConsole::key_waiting() {
  show();
  return input_.key_waiting();
}

std::optional<int> ScreenConsole::read_key() {
  show();
  return input_.read_key();
}

}  // namespace console
