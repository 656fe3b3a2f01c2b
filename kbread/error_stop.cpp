#include "kbread/error_stop.h"

#include <string>

#include "console/program_exit.h"
#include "console/text.h"
#include "kbread/limits.h"

namespace kbread {

void error_stop(console::Console& console, std::string_view message) {
  console.discard_keys();
  console.write_line("ERROR: " + console::cut(message, kMaxMessageLength));
  console.write("press any key...");
  console.read_key();
  throw console::ProgramExit{99};
}

}  // namespace kbread
