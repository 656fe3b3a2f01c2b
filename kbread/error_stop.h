// The translators' one way of reporting a fault they detect themselves.
#pragma once

#include <functional>
#include <memory>
#include <string>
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

// The console of a companion program (kbconsult): everything goes to
// `inner` except an error stop's report, which becomes the line
// "<program>: <message>" on `reports` (standard error), and its prompt for
// a key, which is dropped, as are the wait for the key and the line end
// after it (with_error_stop's): a companion reports as today's tools do and
// waits for no key.
class CompanionConsole final : public console::Console {
 public:
  // `reports` writes text as it stands (a line end is "\n").
  using Reports = std::function<void(std::string_view)>;
  CompanionConsole(std::string program, console::Console& inner, Reports reports)
      : program_(std::move(program)), inner_(inner), reports_(std::move(reports)) {}
  void write(std::string_view text) override;
  void end_line() override;
  std::optional<std::string> read_line(std::size_t max_length) override {
    return inner_.read_line(max_length);
  }
  bool key_waiting() override { return inner_.key_waiting(); }
  std::optional<int> read_key() override {
    if (reported_) return std::nullopt;
    return inner_.read_key();
  }
  void discard_keys() override { inner_.discard_keys(); }
  void set_redraw(Redraw redraw) override { inner_.set_redraw(std::move(redraw)); }
  console::Display display() const override { return inner_.display(); }

 private:
  std::string program_;
  console::Console& inner_;
  Reports reports_;
  bool in_report_ = false;  // the report's line end is still to come
  bool reported_ = false;   // an error stop has been reported
};

// The console of a filter's faults (kbdump, kbcheck, kbdiff), on standard
// error: an error stop's report is the line "<program>: <message>", its
// prompt for a key is dropped and no key is waited for. Every text is a
// message whose names are data: on a terminal their control bytes show as
// "\xNN". A failed write raises IoFailure.
std::unique_ptr<console::Console> make_fault_console(std::string program);

}  // namespace kbread
