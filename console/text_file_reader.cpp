#include <fcntl.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstdint>

#include "console/line_scanner.h"
#include "console/program_exit.h"
#include "console/text_file.h"

namespace console {
namespace {

// Large blocks: a rule file of tens of megabytes is read twice.
constexpr std::size_t kReadBlock = TextFileReader::kBlockSize;
// Blocks are read to an address on a boundary of this many bytes.
constexpr std::size_t kBlockAlignment = 64;

// Files are bytes: no line-end translation on systems that would make one,
// and no descriptor left open in programs started later.
#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
#endif

}  // namespace

std::unique_ptr<TextFileReader> TextFileReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), kReadFlags);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextFileReader>(new TextFileReader(fd, {}, path));
}

#ifdef _WIN32
std::unique_ptr<TextFileReader> TextFileReader::standard_input() {
  const int fd = ::_dup(0);
  if (fd < 0) return nullptr;
  ::_setmode(fd, O_BINARY);
  return std::unique_ptr<TextFileReader>(new TextFileReader(fd, {}, "standard input"));
}
#endif

std::unique_ptr<TextFileReader> TextFileReader::from_memory(std::string data, std::string name) {
  return std::unique_ptr<TextFileReader>(new TextFileReader(-1, std::move(data), std::move(name)));
}

TextFileReader::TextFileReader(int fd, std::string data, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::move(data)) {}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileReader::fill() {
  if (pos_ < buffer_.size()) return true;
  if (fd_ < 0) return false;
  buffer_start_ += buffer_.size() - lead_;
  // The block goes to an address on a 64-byte boundary, which the system
  // copies a file's bytes to several times faster than to one 16 bytes
  // past a page, where a large buffer of its own would begin.
  buffer_.resize(kBlockAlignment + kReadBlock);
  const auto address = reinterpret_cast<std::uintptr_t>(buffer_.data());
  lead_ = static_cast<std::size_t>((kBlockAlignment - address % kBlockAlignment) % kBlockAlignment);
  pos_ = lead_;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + lead_, kReadBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      buffer_.clear();
      pos_ = lead_ = 0;
      ends_.reset();
      throw_io_failure(name_, error);
    }
    buffer_.resize(lead_ + static_cast<std::size_t>(n));
    ends_.reset(lead_);
    return n > 0;
  }
}

[[gnu::always_inline]] inline std::string_view TextFileReader::take_line(std::size_t i,
                                                                         std::size_t max_length) {
  // Most lines lie whole in the block with their line end and one more
  // byte, and are not copied at all.
  const char* data = buffer_.data();
  const std::string_view line(data + pos_, std::min(i - pos_, max_length));
  const AfterLineEnd after = after_line_end(data, i, buffer_.size());
  pos_ = after.next;
  ended_ = after.ended;
  return line;
}

[[gnu::always_inline]] inline std::string_view TextFileReader::read_next_line(
    std::size_t max_length, bool stop_at_limit) {
  cut_ = false;
  if (ended_ || (pos_ >= buffer_.size() && !fill())) return {};
  // Lines read up to a limit (a description's) are mostly of a few bytes,
  // and their ends are taken in turn from a block's; the lines of a rule
  // file are longer, and each is searched from its start, which pays
  // there.
  const std::size_t i = stop_at_limit ? ends_.find(buffer_.data(), pos_, buffer_.size())
                                      : find_line_end(buffer_.data(), pos_, buffer_.size());
  if (stop_at_limit && i - pos_ > max_length) {
    // The line's first max_length characters lie in the block and more of
    // the line follows them.
    const std::string_view line(buffer_.data() + pos_, max_length);
    pos_ += max_length;
    cut_ = true;
    return line;
  }
  if (i + 1 < buffer_.size()) return take_line(i, max_length);
  return next_line_across(max_length, stop_at_limit);
}

std::string_view TextFileReader::next_line(std::size_t max_length) {
  return read_next_line(max_length, false);
}

std::string_view TextFileReader::next_line_or_cut(std::size_t max_length) {
  return read_next_line(max_length, true);
}

std::string_view TextFileReader::next_line_across(std::size_t max_length, bool stop_at_limit) {
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  const std::size_t i = ends_.find(data, pos_, size);
  // The last byte of the block ends a line but for a CR, after which a
  // line feed may come in the next block.
  if (i < size && data[i] != kCarriageReturn) {
    const std::string_view line(data + pos_, std::min(i - pos_, max_length));
    pos_ = i;
    skip_line_end();
    return line;
  }
  // The line, or a line feed after its carriage return, goes on in the
  // next block, which replaces this one.
  spill_.clear();
  for (;;) {
    const std::size_t end = ends_.find(buffer_.data(), pos_, buffer_.size());
    if (stop_at_limit && end - pos_ > max_length - spill_.size()) {
      // More of the line follows its first max_length characters: the
      // read stops after them.
      const std::size_t taken = max_length - spill_.size();
      spill_.append(buffer_.data() + pos_, taken);
      pos_ += taken;
      cut_ = true;
      return spill_;
    }
    if (spill_.size() < max_length) {
      spill_.append(buffer_.data() + pos_, std::min(end - pos_, max_length - spill_.size()));
    }
    pos_ = end;
    if (end < buffer_.size() || !fill()) break;
  }
  skip_line_end();
  return spill_;
}

void TextFileReader::skip_line() {
  cut_ = false;
  if (ended_) return;
  for (;;) {
    if (pos_ >= buffer_.size() && !fill()) return;
    pos_ = ends_.find(buffer_.data(), pos_, buffer_.size());
    if (pos_ < buffer_.size()) break;
  }
  skip_line_end();
}

void TextFileReader::skip_line_end() {
  if (pos_ >= buffer_.size()) return;
  const AfterLineEnd after = after_line_end(buffer_.data(), pos_, buffer_.size());
  pos_ = after.next;
  ended_ = after.ended;
  if (after.line_feed_may_follow && fill() && buffer_[pos_] == kLineFeed) ++pos_;
}

bool TextFileReader::at_end() {
  if (ended_ || !fill()) return true;
  return buffer_[pos_] == kEndOfFile;
}

void TextFileReader::seek(std::uint64_t offset) {
  ended_ = false;
  cut_ = false;
  if (fd_ < 0) {
    pos_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, buffer_.size()));
    return;
  }
  if (offset >= buffer_start_ && offset <= buffer_start_ + (buffer_.size() - lead_)) {
    pos_ = lead_ + static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) throw_io_failure(name_, errno);
  buffer_.clear();
  buffer_start_ = offset;
  pos_ = lead_ = 0;
  ends_.reset();
}

}  // namespace console
