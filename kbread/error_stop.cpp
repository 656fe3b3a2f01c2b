#include "kbread/error_stop.h"

#include <string>

#include "console/text.h"
#include "kbread/limits.h"

namespace kbread {

void error_stop(console::Console& console, std::string_view message) {
  console.discard_keys();
  // The message names files, factors and values: their bytes are data.
  console.write_line("ERROR: " +
                     console.shown_in_message(console::cut(message, kMaxMessageLength)));
  console.write("press any key...");
  throw ErrorStopped{{99}};
}

int with_error_stop(console::Console& console, const std::function<int()>& run) {
  try {
    return run();
  } catch (const ErrorStopped& stop) {
    // The shell's prompt, or the one line of a console failure, starts on
    // a line of its own.
    try {
      console.read_key();
    } catch (const console::IoFailure&) {
      console.end_line();
      throw;
    }
    console.end_line();
    throw console::ProgramExit{stop.code};
  }
}

}  // namespace kbread
