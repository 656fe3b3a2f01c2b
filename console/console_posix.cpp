// The POSIX console: standard output, and standard input (or the controlling
// terminal) read through one buffer so that lines and keys never overtake
// each other.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

#include "console/key_decoder.h"
#include "console/line_kept.h"
#include "console/program_exit.h"
#include "console/std_console.h"
#include "console/terminal.h"
#include "console/terminal_signals.h"

namespace console {
namespace {

// How long a lone Esc waits for the rest of a key sequence.
constexpr int kEscapeTimeoutMs = 50;

class PosixConsole final : public Console {
 public:
  PosixConsole(int in_fd, bool owns_fd) : in_fd_(in_fd), owns_fd_(owns_fd) {
    struct termios user_mode {};
    in_tty_ = isatty(in_fd_) == 1 && tcgetattr(in_fd_, &user_mode) == 0;
    if (in_tty_) take_terminal(in_fd_, user_mode);
    out_tty_ = isatty(STDOUT_FILENO) == 1;
    display_ = display_of(STDOUT_FILENO);
  }

  ~PosixConsole() override {
    if (in_tty_) release_terminal(in_fd_);
    if (owns_fd_) close(in_fd_);
  }

  void write(std::string_view text) override {
    send(text);
    if (!out_tty_) return;
    // A carriage return starts the row again (a progress line).
    const std::size_t end = text.find_last_of("\r\n");
    if (end == std::string_view::npos) {
      open_line_ += text;
    } else {
      open_line_ = text.substr(end + 1);
    }
    // A signal that ends or stops the run leaves the shell a line of its own.
    set_leave_on_signal(STDOUT_FILENO, open_line_.empty() ? "" : "\n");
  }

  void end_line() override { write("\n"); }

  Display display() const override { return display_; }

  std::optional<std::string> read_line(std::size_t max_length) override {
    if (in_tty_) leave_raw_mode();
    pending_second_.reset();
    LineKept line(max_length);
    bool any = false;
    for (;;) {
      if (pos_ == buffer_.size() && !fill(-1)) break;
      any = true;
      const std::string_view waiting(buffer_.data() + pos_, buffer_.size() - pos_);
      const std::size_t end = waiting.find('\n');
      line.add(waiting.substr(0, end));
      pos_ += end == std::string_view::npos ? waiting.size() : end + 1;
      if (end != std::string_view::npos) break;
    }
    if (!any) return std::nullopt;
    return line.take();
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

  void set_redraw(Redraw redraw) override {
    redraw_ = std::move(redraw);
    if (in_tty_ && redraw_) watch_terminal_size();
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
  // the timeout. News from the signals (a stop and continue, a resize)
  // calls the redraw, and the wait goes on.
  bool fill(int timeout_ms) {
    if (ended_) return false;
    for (;;) {
      struct pollfd p[2] = {{in_fd_, POLLIN, 0}, {terminal_news_fd(), POLLIN, 0}};
      const int r = poll(p, p[1].fd >= 0 ? 2 : 1, timeout_ms);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) throw_io_failure("standard input", errno);
      if (r == 0) return false;
      if (p[1].fd >= 0 && (p[1].revents & POLLIN) != 0) {
        const TerminalNews news = take_terminal_news();
        if (news.any() && redraw_) {
          redraw_(news.resumed ? TerminalChange::kResumed : TerminalChange::kResized);
        } else if (news.resumed) {
          // The stop ended the line (see write): the prompt comes again.
          send(open_line_);
        }
        continue;
      }
      return read_some();
    }
  }

  bool read_some() {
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

  void send(std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_io_failure("standard output", errno);
      }
      text.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  int in_fd_;
  bool owns_fd_;
  bool in_tty_ = false;
  bool out_tty_ = false;
  Display display_ = Display::kBytes;
  std::string open_line_;  // written to a terminal since its row began
  bool ended_ = false;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::optional<int> pending_second_;
  Redraw redraw_;
};

}  // namespace

std::unique_ptr<Console> make_std_console() {
  return std::make_unique<PosixConsole>(STDIN_FILENO, false);
}

std::unique_ptr<Console> make_tty_console() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixConsole>(fd, true);
}

}  // namespace console
