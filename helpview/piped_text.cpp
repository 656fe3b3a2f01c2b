#include "helpview/piped_text.h"

#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/line_scanner.h"
#include "console/program_exit.h"

namespace helpview {
namespace {

// True when `fd` has a byte (or its end) to read within `timeout_ms`.
// Where a pipe cannot be polled (Windows), the read just waits.
bool readable(int fd, int timeout_ms) {
#ifdef _WIN32
  (void)fd;
  (void)timeout_ms;
  return true;
#else
  struct pollfd p = {fd, POLLIN, 0};
  int r;
  do r = poll(&p, 1, timeout_ms);
  while (r < 0 && errno == EINTR);
  // A descriptor that cannot be polled is read, and a read waits.
  return r != 0;
#endif
}

// A temporary file without a name (or, on Windows, one removed when it is
// closed); -1 when it cannot be made.
int nameless_file() {
#ifdef _WIN32
  char* path = _tempnam(nullptr, "glimpane");
  if (path == nullptr) return -1;
  const int fd = _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, 0600);
  std::free(path);
  return fd;
#else
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/glimpane-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
#endif
}

// Writes `size` bytes at `offset` of the viewer's own file; false when
// that fails (errno says why).
bool write_at(int fd, const char* from, std::size_t size, std::uint64_t offset) {
#ifdef _WIN32
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return false;
#endif
  for (std::size_t done = 0; done < size;) {
#ifdef _WIN32
    const int n = _write(fd, from + done, static_cast<unsigned>(size - done));
#else
    const ssize_t n = ::pwrite(fd, from + done, size - done, static_cast<off_t>(offset + done));
#endif
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads up to `size` bytes at `offset` of the viewer's own file: how many,
// or -1 (errno says why).
long long read_at_offset(int fd, char* to, std::size_t size, std::uint64_t offset) {
#ifdef _WIN32
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0) return -1;
  return _read(fd, to, static_cast<unsigned>(size));
#else
  ssize_t n;
  do n = ::pread(fd, to, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return n;
#endif
}

}  // namespace

PipedText::PipedText(int fd, bool owns_fd, std::string name, std::size_t memory_bound,
                     std::size_t line_bound)
    : fd_(fd),
      owns_fd_(owns_fd),
      name_(std::move(name)),
      memory_bound_(std::max<std::size_t>(memory_bound, 1)),
      line_bound_(line_bound),
      block_(kReadBlock) {}

PipedText::~PipedText() {
  if (owns_fd_) ::close(fd_);
  if (spill_fd_ >= 0) ::close(spill_fd_);
}

void PipedText::open_spill_file() {
  // Nameless, the file goes when the viewer ends, however it ends.
  spill_fd_ = nameless_file();
  if (spill_fd_ < 0) console::throw_io_failure("temporary file for " + name_, errno);
}

std::size_t PipedText::keep_shown(char* bytes, std::size_t count) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (console::is_line_end(c)) {
      line_length_ = 0;
      bytes[kept++] = c;
      if (c == console::kEndOfFile) {
        // No line is read past it: the pipe need not be read on.
        ended_ = true;
        break;
      }
    } else if (line_length_ < line_bound_) {
      ++line_length_;
      bytes[kept++] = c;
    }
  }
  return kept;
}

bool PipedText::receive() {
  if (ended_) return false;
  const bool to_memory = memory_.size() < memory_bound_;
  const std::size_t room =
      to_memory ? std::min(kReadBlock, memory_bound_ - memory_.size()) : kReadBlock;
  if (++blocks_without_wait_ >= kBlocksBetweenWaits) {
    blocks_without_wait_ = 0;
    if (waiting_) waiting_();
  }
  long long n;
  for (bool first = true;; first = false) {
    if (!readable(fd_, first ? 0 : kWaitingMs)) {
      blocks_without_wait_ = 0;
      if (waiting_) waiting_();
      continue;
    }
    n = ::read(fd_, block_.data(), static_cast<unsigned>(room));
    // A descriptor that does not block (a named pipe) may have nothing yet.
    if (n >= 0 || (errno != EINTR && errno != EAGAIN)) break;
  }
  if (n < 0) console::throw_io_failure(name_, errno);
  if (n == 0) {
    ended_ = true;
    return false;
  }
  received_ += static_cast<std::uint64_t>(n);
  const std::size_t count = keep_shown(block_.data(), static_cast<std::size_t>(n));
  if (to_memory) {
    memory_.append(block_.data(), count);
  } else if (count > 0) {
    if (spill_fd_ < 0) open_spill_file();
    if (!write_at(spill_fd_, block_.data(), count, kept_ - memory_bound_)) {
      console::throw_io_failure("temporary file for " + name_, errno);
    }
  }
  kept_ += count;
  return true;
}

std::size_t PipedText::read_at(std::uint64_t offset, char* to, std::size_t size) {
  while (offset >= kept_) {
    if (!receive()) return 0;
  }
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, kept_ - offset));
  if (offset < memory_.size()) {
    size = std::min(size, memory_.size() - static_cast<std::size_t>(offset));
    std::memcpy(to, memory_.data() + offset, size);
    return size;
  }
  const long long n = read_at_offset(spill_fd_, to, size, offset - memory_bound_);
  if (n < 0) console::throw_io_failure("temporary file for " + name_, errno);
  return static_cast<std::size_t>(n);
}

PipedLines::PipedLines(std::unique_ptr<PipedText> text)
    : text_(std::move(text)), buffer_(kBlockSize) {}

bool PipedLines::fill() {
  if (pos_ < size_) return true;
  buffer_start_ += size_;
  pos_ = 0;
  size_ = text_->read_at(buffer_start_, buffer_.data(), buffer_.size());
  return size_ > 0;
}

bool PipedLines::next_byte() {
  if (!fill()) return false;
  if (!skip_line_feed_) return true;
  skip_line_feed_ = false;
  if (buffer_[pos_] != console::kLineFeed) return true;
  ++pos_;
  return fill();
}

std::string PipedLines::read_line(std::size_t max_length) {
  std::string line;
  while (!ended_ && next_byte()) {
    const std::size_t end = console::find_line_end(buffer_.data(), pos_, size_);
    const std::size_t length = end - pos_;
    if (line.size() < max_length) {
      line.append(buffer_.data() + pos_, std::min(length, max_length - line.size()));
    }
    pos_ = end;
    if (end == size_) continue;  // the line goes on in the next block
    // A carriage return that ends what has arrived is taken without waiting
    // for the byte after it: a line feed there is stepped over later.
    const console::AfterLineEnd after = console::after_line_end(buffer_.data(), end, size_);
    pos_ = after.next;
    ended_ = after.ended;
    skip_line_feed_ = after.line_feed_may_follow;
    break;
  }
  return line;
}

bool PipedLines::at_end() {
  return ended_ || !next_byte() || buffer_[pos_] == console::kEndOfFile;
}

void PipedLines::seek(std::uint64_t place) {
  ended_ = false;
  skip_line_feed_ = (place & 1) != 0;
  const std::uint64_t offset = place >> 1;
  if (offset >= buffer_start_ && offset <= buffer_start_ + size_) {
    pos_ = static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  buffer_start_ = offset;
  size_ = 0;
  pos_ = 0;
}

}  // namespace helpview
