#include "kbread/error_stop.h"

#include <string>

#include "console/text.h"
#include "kbread/limits.h"

namespace kbread {

namespace {
constexpr std::string_view kErrorLead = "ERROR: ";
constexpr std::string_view kKeyPrompt = "press any key...";
}  // namespace

void error_stop(console::Console& console, std::string_view message) {
  console.discard_keys();
  // The message names files, factors and values: their bytes are data.
  console.write_line(std::string(kErrorLead) +
                     console.shown_in_message(console::cut(message, kMaxMessageLength)));
  console.write(kKeyPrompt);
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

void CompanionConsole::write(std::string_view text) {
  if (text.starts_with(kErrorLead)) {
    text.remove_prefix(kErrorLead.size());
    reports_(program_ + ": " + std::string(text));
    in_report_ = reported_ = true;
    return;
  }
  if (text == kKeyPrompt) return;
  inner_.write(text);
}

void CompanionConsole::end_line() {
  if (in_report_) {
    reports_("\n");
    in_report_ = false;
    return;
  }
  if (reported_) return;  // the one after the wait for a key
  inner_.end_line();
}

}  // namespace kbread
