// The POSIX console: standard output, and standard input (or the controlling
// terminal) read through one buffer so that lines and keys never overtake
// each other.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "console/key_decoder.h"
#include "console/program_exit.h"
#include "console/std_console.h"
#include "console/terminal.h"
#include "console/text_file.h"

namespace console {
namespace {

// How long a lone Esc waits for the rest of a key sequence.
constexpr int kEscapeTimeoutMs = 50;

// What a fatal signal must put in order: the terminal mode to restore and
// the bytes that leave a drawn screen tidy (see terminal.h). A signal
// handler can reach nothing else, so this one piece of state is global; the
// mode is written only while no handler can use it (before raw mode is
// entered), the bytes only with their length set to 0.
struct SavedTerminal {
  int fd = -1;
  struct termios mode {};
  volatile sig_atomic_t raw = 0;
  bool handlers_installed = false;
  int leave_fd = -1;
  char leave[255] = {};
  volatile sig_atomic_t leave_length = 0;
};
SavedTerminal g_saved;

void restore_terminal() {
  if (g_saved.raw) {
    tcsetattr(g_saved.fd, TCSAFLUSH, &g_saved.mode);
    g_saved.raw = 0;
  }
}

void on_fatal_signal(int sig) {
  const sig_atomic_t length = g_saved.leave_length;
  if (length > 0 && write(g_saved.leave_fd, g_saved.leave, static_cast<std::size_t>(length)) < 0) {
    // Nothing more can be done for the screen; the mode still matters.
  }
  restore_terminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

// The signals that end a run: an interrupt, or a fault. A signal the
// program was started with ignored (a job in the background of a script,
// nohup) stays ignored; the faults are taken over only from their default
// action, never from a handler of the runtime (a sanitizer's, say). Each
// ends the run as it would have, once the files and the terminal are put
// in order.
void install_signal_handlers() {
  if (g_saved.handlers_installed) return;
  g_saved.handlers_installed = true;
  const auto disposition = [](int sig) {
    struct sigaction action {};
    return sigaction(sig, nullptr, &action) == 0 ? action.sa_handler : SIG_DFL;
  };
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    if (disposition(sig) != SIG_IGN) signal(sig, on_fatal_signal);
  }
  for (int sig : {SIGQUIT, SIGXFSZ, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    if (disposition(sig) == SIG_DFL) signal(sig, on_fatal_signal);
  }
}

class PosixConsole final : public Console {
 public:
  PosixConsole(int in_fd, bool owns_fd) : in_fd_(in_fd), owns_fd_(owns_fd) {
    in_tty_ = isatty(in_fd_) == 1;
    // A closed pipe on the console is a write error, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    if (in_tty_ && tcgetattr(in_fd_, &g_saved.mode) == 0) {
      g_saved.fd = in_fd_;
      install_signal_handlers();
    } else {
      in_tty_ = false;
    }
  }

  ~PosixConsole() override {
    leave_raw_mode();
    if (owns_fd_) close(in_fd_);
  }

  void write(std::string_view text) override {
    while (!text.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_io_failure("standard output", errno);
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void end_line() override { write("\n"); }

  std::optional<std::string> read_line(std::size_t max_length) override {
    leave_raw_mode();
    pending_second_.reset();
    std::string line;
    bool any = false;
    for (;;) {
      if (pos_ == buffer_.size() && !fill(-1)) break;
      any = true;
      const char c = buffer_[pos_++];
      if (c == '\n') break;
      line += c;
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > max_length) line.resize(max_length);
    return line;
  }

  bool key_waiting() override {
    if (pending_second_ || pos_ < buffer_.size()) return true;
    if (in_tty_) enter_raw_mode();
    return fill(0);
  }

  std::optional<int> read_key() override {
    if (pending_second_) {
      const int code = *pending_second_;
      pending_second_.reset();
      return code;
    }
    if (!in_tty_) {
      if (pos_ == buffer_.size() && !fill(-1)) return std::nullopt;
      return static_cast<unsigned char>(buffer_[pos_++]);
    }
    enter_raw_mode();
    if (pos_ == buffer_.size() && !fill(-1)) return std::nullopt;
    for (;;) {
      const std::string_view waiting(buffer_.data() + pos_, buffer_.size() - pos_);
      DecodedKey key = decode_key(waiting, false);
      if (key.status == DecodedKey::Status::kIncomplete && !fill(kEscapeTimeoutMs)) {
        key = decode_key(waiting, true);
      }
      if (key.status == DecodedKey::Status::kIncomplete) continue;
      pos_ += key.length;
      if (key.first == 0) pending_second_ = key.second;
      return key.first;
    }
  }

  void discard_keys() override {
    pending_second_.reset();
    if (!in_tty_) return;  // keys from a file or pipe are a script, not typed ahead
    buffer_.clear();
    pos_ = 0;
    tcflush(in_fd_, TCIFLUSH);
  }

 private:
  // Reads what input there is into the buffer, waiting up to `timeout_ms`
  // (-1: as long as it takes). False when nothing came: the end of input or
  // the timeout.
  bool fill(int timeout_ms) {
    if (ended_) return false;
    if (timeout_ms >= 0) {
      struct pollfd p = {in_fd_, POLLIN, 0};
      int r;
      do r = poll(&p, 1, timeout_ms);
      while (r < 0 && errno == EINTR);
      if (r <= 0) return false;
    }
    if (pos_ == buffer_.size()) {
      buffer_.clear();
      pos_ = 0;
    }
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(in_fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw_io_failure("standard input", errno);
      if (n == 0) {
        // A terminal's end of input (Ctrl+D) may be followed by more typing;
        // a file or pipe has ended for good.
        if (!in_tty_) ended_ = true;
        return false;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
      return true;
    }
  }

  void enter_raw_mode() {
    if (!in_tty_ || g_saved.raw) return;
    struct termios raw = g_saved.mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);  // bytes as they come, no line editing
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);    // a key press shows nothing
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);   // Enter arrives as 13, as on the PC
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON);    // Ctrl+S and Ctrl+Q are keys too
    raw.c_cc[VMIN] = 1;                             // a read waits for one byte
    raw.c_cc[VTIME] = 0;                            // and for no longer than that
    // ISIG stays on: Ctrl+C still interrupts, and the handler restores the mode.
    if (tcsetattr(in_fd_, TCSANOW, &raw) == 0) g_saved.raw = 1;
  }

  void leave_raw_mode() {
    if (in_tty_) restore_terminal();
  }

  int in_fd_;
  bool owns_fd_;
  bool in_tty_ = false;
  bool ended_ = false;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::optional<int> pending_second_;
};

}  // namespace

void set_leave_on_signal(int fd, std::string_view bytes) {
  g_saved.leave_length = 0;
  if (bytes.empty()) return;
  const std::size_t length = std::min(bytes.size(), sizeof g_saved.leave);
  std::copy_n(bytes.data(), length, g_saved.leave);
  g_saved.leave_fd = fd;
  install_signal_handlers();
  g_saved.leave_length = static_cast<sig_atomic_t>(length);
}

void watch_fatal_signals() {
  install_signal_handlers();
}

std::unique_ptr<Console> make_std_console() {
  return std::make_unique<PosixConsole>(STDIN_FILENO, false);
}

std::unique_ptr<Console> make_tty_console() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixConsole>(fd, true);
}

}  // namespace console
