/*
 * Reports a fault in two stages: error_stop writes the message and the prompt, then throws;
 * with_error_stop catches that once the run's locals are destroyed, waits for a key and throws a
 * plain exit. FaultConsole and CompanionConsole recognise the report by comparing text with the
 * two constants, so whatever error_stop writes must keep matching them. Both replace the lead with
 * a program name and drop the prompt.
 */
#include "kbread/error_stop.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "console/control_bytes.h"
#include "console/text.h"
#include "kbread/limits.h"

namespace kbread {

namespace {
constexpr std::string_view kErrorLead = "ERROR: ";
constexpr std::string_view kKeyPrompt = "press any key...";

class FaultConsole final : public console::Console {
 public:
  explicit FaultConsole(std::string program) : lead_(std::move(program) + ": ") {}
  void write(std::string_view text) override {
    if (text == kKeyPrompt) return;
    if (text.starts_with(kErrorLead)) {
      send(lead_);
      text.remove_prefix(kErrorLead.size());
    }
    send(shown_in_message(text));
  }
  void end_line() override { send("\n"); }
  console::Display display() const override { return display_; }
  std::optional<std::string> read_line(std::size_t) override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::optional<int> read_key() override { return std::nullopt; }
  void discard_keys() override {}

 private:
  static void send(std::string_view text) {
    // A short count is what marks the failure; EIO stands in when errno holds 0.
    if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size())
      console::throw_io_failure("standard error", errno != 0 ? errno : EIO);
  }
  std::string lead_;
  console::Display display_ = console::display_of(2);
};

}  // namespace

std::unique_ptr<console::Console> make_fault_console(std::string program) {
  return std::make_unique<FaultConsole>(std::move(program));
}

void error_stop(console::Console& console, std::string_view message) {
  console.discard_keys();
  // The message names files, factors and values: their bytes are data.
  console.write_line(std::string(kErrorLead) +
                     console.shown_in_message(console::cut(message, kMaxMessageLength)));
  console.write(kKeyPrompt);
  // The inner braces initialise the ProgramExit base, which holds the code.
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
    // Thrown as the base type, so an enclosing with_error_stop does not catch it and wait for a
    // second key.
    throw console::ProgramExit{stop.code};
  }
}

void CompanionConsole::write(std::string_view text) {
  if (text.starts_with(kErrorLead)) {
    text.remove_prefix(kErrorLead.size());
    reports_(program_ + ": " + std::string(text));
    // in_report_ lasts until the next end_line, which closes the report; reported_ stays set, so
    // read_key returns at once and later line ends are dropped.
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
