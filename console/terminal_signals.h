// The terminal's modes and the POSIX signals that concern them. Raw mode is
// the mode of a wait for a key; every other time the terminal is in the
// user's own mode, and every way out gives it back:
//   - a signal whose default ends the program (SIGINT, SIGTERM, SIGHUP,
//     SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, the
//     faults, ...) restores the user's mode, writes the leave bytes (see
//     set_leave_on_signal) and ends the program by the same signal;
//   - SIGTSTP (Ctrl+Z) writes the leave bytes, restores the user's mode and
//     stops the program; SIGCONT (fg) takes the mode the user has then,
//     enters raw mode again when a key wait was in progress, and tells the
//     wait that the terminal must be drawn again;
//   - SIGWINCH, once watched, tells the wait that the terminal's size
//     changed.
// The handlers can reach nothing but a few globals (terminal_signals_posix.cpp
// lists them); everything else happens in the waiting code, which learns of
// a stop or a resize through a descriptor that becomes readable.
#pragma once

#include <termios.h>

namespace console {

// Takes the terminal on `fd`, whose mode now is the user's, for key waits
// and installs the handlers; a terminal taken before is given back first.
void take_terminal(int fd, const struct termios& user_mode);
// Gives the terminal on `fd` back in the user's mode, if it is the one
// taken, before `fd` is closed.
void release_terminal(int fd);

// Puts the terminal in raw mode for a wait (see terminal_signals_posix.cpp
// for the flags), or gives the user's mode back. Both do nothing before
// take_terminal.
void enter_raw_mode();
void leave_raw_mode();

// What the signals have told since the last call.
struct TerminalNews {
  bool resumed = false;  // the program was stopped and continued
  bool resized = false;  // the terminal's size changed
  bool any() const { return resumed || resized; }
};

// A descriptor that is readable while there is news (for poll); -1 before
// take_terminal.
int terminal_news_fd();
// Takes the news and empties the descriptor.
TerminalNews take_terminal_news();

// Watches SIGWINCH from now on.
void watch_terminal_size();

}  // namespace console
