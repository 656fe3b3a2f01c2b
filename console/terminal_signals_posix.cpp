// The terminal's modes and the signal handlers that keep them (see
// terminal_signals.h).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string_view>

#include "console/terminal.h"
#include "console/terminal_signals.h"

namespace console {
namespace {

// All that a handler needs, and so the one piece of global state of the
// console layer. The modes and the descriptors are written only with the
// handled signals blocked (SignalsHeld), or before any handler is
// installed; the flags are read and written by both sides.
struct SignalState {
  int tty_fd = -1;                       // the terminal of the key waits
  struct termios user_mode {};           // the user's mode, given back on every way out
  struct termios raw_mode {};            // the mode of a key wait, made from user_mode
  volatile sig_atomic_t raw_wanted = 0;  // a key wait is in progress
  volatile sig_atomic_t raw_now = 0;     // the terminal is in raw mode
  int news_read = -1;                    // the self-pipe that wakes a wait
  int news_write = -1;
  volatile sig_atomic_t resumed = 0;
  volatile sig_atomic_t resized = 0;
  int leave_fd = -1;  // the bytes that leave a drawn screen tidy
  char leave[255] = {};
  volatile sig_atomic_t leave_length = 0;
};
SignalState g_state;

// The signals whose default ends the program, in two groups. The first is
// taken over unless the program was started with it ignored (a job in the
// background of a script, nohup). The second only from its default action,
// never from a handler of the runtime (a sanitizer's faults, a profiler's
// SIGPROF).
constexpr int kEndingUnlessIgnored[] = {SIGINT,  SIGTERM, SIGHUP,    SIGUSR1,
                                        SIGUSR2, SIGALRM, SIGVTALRM, SIGPIPE};
constexpr int kEndingFromDefault[] = {
    SIGQUIT,   SIGXFSZ, SIGXCPU, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGPROF,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The raw mode of a key wait, from the user's mode. Async-signal-safe.
struct termios raw_from(const struct termios& user) {
  struct termios raw = user;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // bytes as they come, no line editing
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // a key press shows nothing
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);   // Enter arrives as 13, as on the PC
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl+S and Ctrl+Q are keys too
  raw.c_cc[VMIN] = 1;                             // a read waits for one byte
  raw.c_cc[VTIME] = 0;                            // and for no longer than that
  // ISIG stays on: Ctrl+C interrupts and Ctrl+Z stops, and the handlers
  // give the user's mode back first.
  return raw;
}

// The handlers' own steps; each is async-signal-safe.
void write_leave_bytes() {
  const sig_atomic_t length = g_state.leave_length;
  if (length > 0 && write(g_state.leave_fd, g_state.leave, static_cast<std::size_t>(length)) < 0) {
    // Nothing more can be done for the screen; the mode still matters.
  }
}

void give_back_user_mode() {
  if (g_state.raw_now) {
    tcsetattr(g_state.tty_fd, TCSANOW, &g_state.user_mode);
    g_state.raw_now = 0;
  }
}

void tell_the_wait() {
  if (g_state.news_write >= 0 && write(g_state.news_write, "!", 1) < 0) {
    // The pipe is full: the wait has news to read already.
  }
}

void handle_with(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // no other read or write sees EINTR
  sigaction(sig, &action, nullptr);
}

void on_ending_signal(int sig) {
  write_leave_bytes();
  give_back_user_mode();
  // Ended as the default would: the signal, pending while its handler
  // runs, is taken as soon as the handler returns.
  signal(sig, SIG_DFL);
  raise(sig);
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  write_leave_bytes();
  give_back_user_mode();
  signal(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until SIGCONT
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  handle_with(SIGTSTP, on_stop_signal);
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  // In the background the terminal is not ours to set: reading from it
  // stops the program again, and the next SIGCONT comes back here.
  if (g_state.raw_wanted && tcgetpgrp(g_state.tty_fd) == getpgrp()) {
    // The user may have changed the mode meanwhile (stty): that is the
    // mode to give back from now on.
    if (!g_state.raw_now) tcgetattr(g_state.tty_fd, &g_state.user_mode);
    g_state.raw_mode = raw_from(g_state.user_mode);
    if (tcsetattr(g_state.tty_fd, TCSANOW, &g_state.raw_mode) == 0) g_state.raw_now = 1;
  }
  g_state.resumed = 1;
  tell_the_wait();
  errno = saved_errno;
}

void on_resize_signal(int) {
  const int saved_errno = errno;
  g_state.resized = 1;
  tell_the_wait();
  errno = saved_errno;
}

// Blocks the handled signals while the main code changes what the handlers
// read. The faults are not blocked: they come from the code itself.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int sig : kEndingUnlessIgnored) sigaddset(&held, sig);
    for (int sig : {SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

using Handler = void (*)(int);

Handler disposition(int sig) {
  struct sigaction action {};
  return sigaction(sig, nullptr, &action) == 0 ? action.sa_handler : SIG_DFL;
}

// Installs the handlers once: the continue handler in place tells that
// they are.
void install_handlers() {
  if (disposition(SIGCONT) == on_continue_signal) return;
  for (int sig : kEndingUnlessIgnored) {
    if (disposition(sig) != SIG_IGN) handle_with(sig, on_ending_signal);
  }
  for (int sig : kEndingFromDefault) {
    if (disposition(sig) == SIG_DFL) handle_with(sig, on_ending_signal);
  }
  // A program started with SIGTSTP ignored is one that its parent does not
  // want stopped; it stays so.
  if (disposition(SIGTSTP) != SIG_IGN) handle_with(SIGTSTP, on_stop_signal);
  handle_with(SIGCONT, on_continue_signal);
}

}  // namespace

void take_terminal(int fd, const struct termios& user_mode) {
  leave_raw_mode();  // of a terminal taken before
  int news[2] = {g_state.news_read, g_state.news_write};
  if (news[0] < 0) {
    if (pipe(news) == 0) {
      for (int end : news) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
      }
    } else {
      news[0] = news[1] = -1;  // no news: a stop or a resize goes unseen until the next key
    }
  }
  {
    SignalsHeld held;
    g_state.tty_fd = fd;
    g_state.user_mode = user_mode;
    g_state.raw_mode = raw_from(user_mode);
    g_state.news_read = news[0];
    g_state.news_write = news[1];
  }
  install_handlers();
}

void release_terminal(int fd) {
  if (g_state.tty_fd != fd) return;
  leave_raw_mode();
  SignalsHeld held;
  g_state.tty_fd = -1;
}

void enter_raw_mode() {
  if (g_state.tty_fd < 0) return;
  SignalsHeld held;
  g_state.raw_wanted = 1;
  if (!g_state.raw_now && tcsetattr(g_state.tty_fd, TCSANOW, &g_state.raw_mode) == 0) {
    g_state.raw_now = 1;
  }
}

void leave_raw_mode() {
  if (g_state.tty_fd < 0) return;
  SignalsHeld held;
  g_state.raw_wanted = 0;
  if (g_state.raw_now) {
    // Keys typed for the wait are not left for the shell.
    tcsetattr(g_state.tty_fd, TCSAFLUSH, &g_state.user_mode);
    g_state.raw_now = 0;
  }
}

int terminal_news_fd() {
  return g_state.news_read;
}

TerminalNews take_terminal_news() {
  TerminalNews news;
  if (g_state.news_read < 0) return news;
  char drained[64];
  while (read(g_state.news_read, drained, sizeof drained) > 0) {
  }
  SignalsHeld held;
  news.resumed = g_state.resumed != 0;
  news.resized = g_state.resized != 0;
  g_state.resumed = 0;
  g_state.resized = 0;
  return news;
}

void watch_terminal_size() {
  if (disposition(SIGWINCH) != on_resize_signal) handle_with(SIGWINCH, on_resize_signal);
}

void set_leave_on_signal(int fd, std::string_view bytes) {
  g_state.leave_length = 0;
  if (bytes.empty()) return;
  const std::size_t length = std::min(bytes.size(), sizeof g_state.leave);
  std::copy_n(bytes.data(), length, g_state.leave);
  g_state.leave_fd = fd;
  install_handlers();
  g_state.leave_length = static_cast<sig_atomic_t>(length);
}

}  // namespace console
