/*
 * Chooses how a help text is read: a name goes through stat first, so that a directory is turned
 * away, a regular file gets a TextFileReader, and another kind that opens becomes PipedLines over
 * PipedText. A descriptor handed in takes the piped way too. For a text that came in on standard
 * input, without_keys wraps the console so that its key reads report the end.
 */
#include "helpview/help_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "helpview/piped_text.h"

namespace helpview {
namespace {

class NoKeys final : public console::Console {
 public:
  explicit NoKeys(std::unique_ptr<console::Console> console) : console_(std::move(console)) {}

  void write(std::string_view text) override { console_->write(text); }
  void end_line() override { console_->end_line(); }
  std::optional<std::string> read_line(std::size_t) override { return std::nullopt; }
  bool key_waiting() override { return false; }
  std::optional<int> read_key() override { return std::nullopt; }
  void discard_keys() override {}

 private:
  std::unique_ptr<console::Console> console_;
};

OpenedHelp piped_lines(int fd, bool owns_fd, const std::string& name) {
  return std::unique_ptr<LineSource>(
      std::make_unique<PipedLines>(std::make_unique<PipedText>(fd, owns_fd, name)));
}

#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
constexpr int kNoWait = 0;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
// A FIFO opened for reading with O_NONBLOCK returns at once even with no writer, where a plain
// open would block.
constexpr int kNoWait = O_NONBLOCK;
#endif

}  // namespace

OpenedHelp open_help_file(const std::string& name) {
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return nullptr;
  if (S_ISREG(info.st_mode)) return console::TextFileReader::open(name);
  // Opened without waiting for a named pipe's writer: the window and raw
  // mode come first, and the wait is the text's like any other.
  const int fd = ::open(name.c_str(), kReadFlags | (S_ISFIFO(info.st_mode) ? kNoWait : 0));
  if (fd < 0) return nullptr;
  // PipedText owns this descriptor because it was opened here; piped_help passes false, since its
  // caller keeps the one it hands in.
  return piped_lines(fd, true, name);
}

OpenedHelp piped_help(int fd, const std::string& name) {
  return piped_lines(fd, false, name);
}

std::unique_ptr<console::Console> without_keys(std::unique_ptr<console::Console> console) {
  return std::make_unique<NoKeys>(std::move(console));
}

}  // namespace helpview
