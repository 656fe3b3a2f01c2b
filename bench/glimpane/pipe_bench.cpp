// glimpane on a help text of about 1 GB that comes through a pipe: how soon
// its first page shows and how much memory the viewer holds at most. The
// real program runs in a pseudo-terminal of 80 by 25 (its keys and its
// screen), the text is written into the pipe as fast as the viewer takes
// it, and the time is taken when the page's last line has been drawn.
//
//   whole text   no arguments, the text on standard input: the first page
//                needs its first lines only, the writer is held up by the
//                full pipe;
//   label last   the text on descriptor 3, named by its /dev/fd name, with
//                the label at its end: the search reads the whole text, the
//                paragraph's first page shows after it, and then a page down
//                and Home (reading the text again from the temporary file).
//
// Ends with exit code 1 when the viewer's peak resident memory passes 64 MB
// or the first page of the whole text takes longer than 250 ms.
//
//   glimpane_pipe_bench GLIMPANE [MEGABYTES]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMemoryTargetKb = 64 * 1024;
constexpr double kFirstPageTargetMs = 250;
constexpr int kLineLength = 63;  // the default window's text width
constexpr auto kTimeout = std::chrono::seconds(300);

// 26 lines of one letter each, a to z, then the same again.
std::string text_block() {
  std::string block;
  for (int copy = 0; copy < 40; ++copy) {
    for (char c = 'a'; c <= 'z'; ++c) block += std::string(kLineLength, c) + "\n";
  }
  return block;
}

// The paragraph after the label at the end: lines 0000..., 1111..., up to
// 9999..., then AAAA... and BBBB...
std::string last_paragraph() {
  std::string text = "#last\n";
  for (const char c : std::string("0123456789AB")) text += std::string(kLineLength, c) + "\n";
  return text;
}

// The viewer running in a pseudo-terminal, its text written into a pipe.
class Viewer {
 public:
  Viewer(const std::string& glimpane, bool label_last, std::uint64_t body_bytes)
      : body_bytes_(body_bytes), block_(text_block()), tail_(label_last ? last_paragraph() : "") {
    int data[2];
    if (::pipe(data) != 0) std::perror("pipe"), std::exit(2);
    struct winsize size {};
    size.ws_row = 25;
    size.ws_col = 80;
    start_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) std::perror("forkpty"), std::exit(2);
    if (pid_ == 0) {
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::close(data[1]);
      if (label_last) {
        ::dup2(data[0], 3);
        ::execl(glimpane.c_str(), glimpane.c_str(), "/dev/fd/3", "last", nullptr);
      } else {
        ::dup2(data[0], 0);
        ::execl(glimpane.c_str(), glimpane.c_str(), nullptr);
      }
      std::perror("exec");
      _exit(127);
    }
    ::close(data[0]);
    writer_ = data[1];
    ::fcntl(writer_, F_SETFL, O_NONBLOCK);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
  }

  ~Viewer() {
    if (writer_ >= 0) ::close(writer_);
    ::close(master_);
  }

  // Writes text and reads the screen until the screen has shown `text`
  // (after what was shown before); the milliseconds since the start, or
  // nullopt when the viewer ended or the time ran out.
  std::optional<double> until_shown(const std::string& text) {
    while (Clock::now() - start_ < kTimeout) {
      if (screen_.find(text, seen_) != std::string::npos) {
        seen_ = screen_.find(text, seen_) + text.size();
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      }
      struct pollfd fds[2] = {{master_, POLLIN, 0}, {writer_, POLLOUT, 0}};
      const nfds_t count = writer_ >= 0 ? 2 : 1;
      if (::poll(fds, count, 1000) < 0) continue;
      if (fds[0].revents != 0 && !read_screen()) return std::nullopt;
      if (count == 2 && fds[1].revents != 0) write_text();
    }
    return std::nullopt;
  }

  void keys(const std::string& keys) const {
    if (::write(master_, keys.data(), keys.size()) < 0) std::perror("keys");
  }

  // The peak resident memory so far, in kB.
  long peak_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }

  // Waits for the end of the viewer; its exit code (-1: not a normal end).
  int wait() {
    if (writer_ >= 0) ::close(writer_);
    writer_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      struct pollfd fd = {master_, POLLIN, 0};
      if (::poll(&fd, 1, 100) > 0) read_screen();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::uint64_t written() const { return written_; }

 private:
  bool read_screen() {
    char chunk[1 << 16];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    if (n <= 0) return n < 0 && errno == EAGAIN;
    screen_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }

  void write_text() {
    for (;;) {
      const char* data;
      std::size_t size;
      if (written_ < body_bytes_) {
        const std::size_t at = static_cast<std::size_t>(written_ % block_.size());
        data = block_.data() + at;
        size = std::min<std::uint64_t>(block_.size() - at, body_bytes_ - written_);
      } else if (written_ - body_bytes_ < tail_.size()) {
        const std::size_t at = static_cast<std::size_t>(written_ - body_bytes_);
        data = tail_.data() + at;
        size = tail_.size() - at;
      } else {
        ::close(writer_);
        writer_ = -1;
        return;
      }
      const ssize_t n = ::write(writer_, data, size);
      if (n <= 0) return;  // full for now, or the viewer has gone
      written_ += static_cast<std::uint64_t>(n);
    }
  }

  std::uint64_t body_bytes_;
  std::string block_;
  std::string tail_;
  Clock::time_point start_;
  pid_t pid_ = -1;
  int master_ = -1;
  int writer_ = -1;
  std::uint64_t written_ = 0;
  std::string screen_;
  std::size_t seen_ = 0;
};

std::string letters(char c) {
  return std::string(kLineLength, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: glimpane_pipe_bench GLIMPANE [MEGABYTES]\n");
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  const std::string glimpane = argv[1];
  const std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const std::uint64_t bytes = megabytes << 20;
  bool met = true;

  std::printf("%-12s %10s %14s %12s %14s\n", "case", "text MB", "first page ms", "peak MB",
              "PgDn+Home ms");
  {
    Viewer viewer(glimpane, false, bytes);
    const std::optional<double> first = viewer.until_shown(letters('e'));
    const long peak = viewer.peak_kb();
    viewer.keys("\x1b");
    const int code = viewer.wait();
    if (!first || code != 0) {
      std::fprintf(stderr, "whole text: no first page (exit code %d)\n", code);
      return 1;
    }
    std::printf("%-12s %10llu %14.1f %12.1f %14s   (%.1f MB taken from the pipe)\n", "whole text",
                static_cast<unsigned long long>(megabytes), *first, peak / 1024.0, "-",
                static_cast<double>(viewer.written()) / (1 << 20));
    met = met && peak <= kMemoryTargetKb && *first <= kFirstPageTargetMs;
  }
  {
    Viewer viewer(glimpane, true, bytes);
    const std::optional<double> first = viewer.until_shown(letters('4'));
    std::optional<double> moves;
    if (first) {
      viewer.keys("\x1b[6~");  // PgDn
      if (viewer.until_shown(letters('9'))) {
        viewer.keys("\x1b[1~");  // Home
        if (const std::optional<double> back = viewer.until_shown(letters('4'))) {
          moves = *back - *first;
        }
      }
    }
    const long peak = viewer.peak_kb();
    viewer.keys("\x1b");
    const int code = viewer.wait();
    if (!first || !moves || code != 0) {
      std::fprintf(stderr, "label last: no paragraph, or no page moves (exit code %d)\n", code);
      return 1;
    }
    std::printf("%-12s %10llu %14.1f %12.1f %14.1f\n", "label last",
                static_cast<unsigned long long>(megabytes), *first, peak / 1024.0, *moves);
    met = met && peak <= kMemoryTargetKb;
  }
  std::printf(
      "%s: peak resident memory at most %ld MB, the whole text's first page within %.0f ms\n",
      met ? "met" : "NOT MET", kMemoryTargetKb / 1024, kFirstPageTargetMs);
  return met ? 0 : 1;
}
