// The console as the programs see it: lines of text out, lines and key
// presses in. The real one talks to the terminal (or to plain standard input
// and output in scripts); tests use a scripted one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

  // Reads one line (without its line end), cut to `max_length` characters.
  // At the end of input with nothing read it returns nullopt; a last line
  // without a line end still counts as a line.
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

// A line maximum that keeps every line whole: a file name typed at a
// prompt is used as typed, however long.
inline constexpr std::size_t kWholeLine = static_cast<std::size_t>(-1);

// Reads a line for a prompt; the end of input there ends the prompt's line
// and is a console read failure (IoFailure), so that no question can be
// asked for ever.
std::string read_answer(Console& console, std::size_t max_length);

}  // namespace console
