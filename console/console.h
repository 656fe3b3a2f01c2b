// The console as the programs see it: lines of text out, lines and key
// presses in. The real one talks to the terminal (or to plain standard input
// and output in scripts); tests use a scripted one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/control_bytes.h"

namespace console {

// Key codes of the extended keys, each delivered as 0 followed by the code.
inline constexpr int kKeyHome = 71;
inline constexpr int kKeyPageUp = 73;
inline constexpr int kKeyEnd = 79;
inline constexpr int kKeyPageDown = 81;
inline constexpr int kKeyCtrlPageDown = 118;
inline constexpr int kKeyCtrlPageUp = 132;

// The line end of text written straight to the console: CR LF on Windows,
// LF elsewhere (Console::end_line writes it).
#ifdef _WIN32
inline constexpr std::string_view kConsoleLineEnd = "\r\n";
#else
inline constexpr std::string_view kConsoleLineEnd = "\n";
#endif

// Why a terminal must be drawn again (see Console::set_redraw).
enum class TerminalChange {
  kResumed,  // the program was stopped and continued (Ctrl+Z, then fg)
  kResized,  // the terminal's size changed
};

class Console {
 public:
  virtual ~Console() = default;

  // Writes text as it stands, without a line end.
  virtual void write(std::string_view text) = 0;
  // Writes text and the platform's line end.
  void write_line(std::string_view text = {}) {
    write(text);
    end_line();
  }
  virtual void end_line() = 0;

  // Where the written text goes (see control_bytes.h): a terminal, or a
  // file or pipe that takes bytes as they are.
  virtual Display display() const { return Display::kBytes; }
  // Bytes of a file (a name, a text) as this console shows them: on a
  // terminal no byte of them acts as a control.
  std::string shown(std::string_view bytes) const { return shown_text(bytes, display()); }
  // The same inside a message: "\xNN" on a terminal.
  std::string shown_in_message(std::string_view bytes) const {
    return console::shown_in_message(bytes, display());
  }

  // Reads one line (without its line end) and keeps its first `max_length`
  // characters; the rest of the line is skipped as it is read, so that a
  // line of any length takes no more memory than that. At the end of input
  // with nothing read it returns nullopt; a last line without a line end
  // still counts as a line.
  virtual std::optional<std::string> read_line(std::size_t max_length) = 0;

  // True when a key press is waiting to be read.
  virtual bool key_waiting() = 0;
  // Waits for one key press and returns its code (0 introduces an extended
  // key, whose code the next call returns). Returns nullopt at the end of
  // input: the wait is over and the caller leaves as it was going to.
  virtual std::optional<int> read_key() = 0;
  // Drops every key press already waiting, without blocking.
  virtual void discard_keys() = 0;

  // Sets what a wait for a key calls, between key presses, when the
  // terminal must be drawn again, and why (a stop and a resize together
  // count as a stop). A console that sees no such thing never calls it.
  using Redraw = std::function<void(TerminalChange)>;
  virtual void set_redraw(Redraw redraw) { static_cast<void>(redraw); }
};

// What a prompt for a file name keeps of the typed line: more than any
// path that the system opens (a longer name fails to open as too long).
inline constexpr std::size_t kMaxTypedPath = 4096;

// Reads a line for a prompt; the end of input there ends the prompt's line
// and is a console read failure (IoFailure), so that no question can be
// asked for ever.
std::string read_answer(Console& console, std::size_t max_length);

}  // namespace console
