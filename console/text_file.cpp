#include "console/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/program_exit.h"

namespace console {
namespace {

// Large blocks: a rule file of tens of megabytes is read twice, and a
// generated file is several times its size.
constexpr std::size_t kReadBlock = TextFileReader::kBlockSize;
constexpr std::size_t kBlockLead = 64;
constexpr std::size_t kWriteBlock = 1 << 20;
constexpr std::size_t kMemoryBlock = 1 << 12;
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;

// Files are bytes: no line-end translation on systems that would make one,
// and no descriptor left open in programs started later.
#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
#endif

// A device (a printer, /dev/full) has no size to set, which is no failure;
// Windows' runtime reports such a handle as unfit for the call.
bool has_no_size(int error) {
#ifdef _WIN32
  return error == EINVAL || error == EBADF;
#else
  return error == EINVAL;
#endif
}

bool is_line_end(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfFile;
}

// The first byte from `from` on that ends a line (CR, LF or byte 26), or
// `size`. Lines are long runs of text: sixteen bytes are tested at once
// where the processor has the instructions for it.
std::size_t find_line_end(const char* data, std::size_t from, std::size_t size) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  for (; size - i >= 16; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, eof));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (i < size && !is_line_end(data[i])) ++i;
  return i;
}

}  // namespace

std::unique_ptr<TextFileReader> TextFileReader::open(const std::string& path) {
  const int fd = ::open(path.c_str(), kReadFlags);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TextFileReader>(new TextFileReader(fd, {}, path));
}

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
  buffer_.resize(kBlockLead + kReadBlock);
  const auto address = reinterpret_cast<std::uintptr_t>(buffer_.data());
  lead_ = static_cast<std::size_t>((kBlockLead - address % kBlockLead) % kBlockLead);
  pos_ = lead_;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data() + lead_, kReadBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      buffer_.clear();
      pos_ = lead_ = 0;
      throw_io_failure(name_, errno);
    }
    buffer_.resize(lead_ + static_cast<std::size_t>(n));
    return n > 0;
  }
}

std::string_view TextFileReader::next_line(std::size_t max_length) {
  if (ended_ || (pos_ >= buffer_.size() && !fill())) return {};
  const char* data = buffer_.data();
  const std::size_t size = buffer_.size();
  const std::size_t i = find_line_end(data, pos_, size);
  // Most lines lie whole in the block with their line end, and are not
  // copied at all; the line end is stepped over here (as skip_line_end
  // does), a byte 26 kept.
  if (i < size && (data[i] != kCarriageReturn || i + 1 < size)) {
    const std::string_view line(data + pos_, std::min(i - pos_, max_length));
    if (data[i] == kEndOfFile) {
      pos_ = i;
      ended_ = true;
    } else {
      pos_ = i + 1 + (data[i] == kCarriageReturn && data[i + 1] == kLineFeed ? 1 : 0);
    }
    return line;
  }
  // The line, or a line feed after its carriage return, goes on in the
  // next block, which replaces this one.
  spill_.clear();
  for (;;) {
    const std::size_t end = find_line_end(buffer_.data(), pos_, buffer_.size());
    if (spill_.size() < max_length) {
      spill_.append(buffer_.data() + pos_, std::min(end - pos_, max_length - spill_.size()));
    }
    pos_ = end;
    if (end < buffer_.size() || !fill()) break;
  }
  skip_line_end();
  return spill_;
}

void TextFileReader::skip_line_end() {
  if (pos_ >= buffer_.size()) return;
  const char end = buffer_[pos_];
  if (end == kEndOfFile) {
    ended_ = true;
    return;
  }
  ++pos_;
  if (end == kCarriageReturn && fill() && buffer_[pos_] == kLineFeed) ++pos_;
}

bool TextFileReader::at_end() {
  if (ended_ || !fill()) return true;
  return buffer_[pos_] == kEndOfFile;
}

void TextFileReader::seek(std::uint64_t offset) {
  ended_ = false;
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
}

std::unique_ptr<LineWriter> LineWriter::create(const std::string& path,
                                               const std::vector<FileIdentity>& inputs) {
  const int fd = create_file_anew(path, inputs);
  if (fd < 0) return nullptr;
  return std::unique_ptr<LineWriter>(new LineWriter(fd, path));
}

std::unique_ptr<LineWriter> LineWriter::in_memory() {
  return std::unique_ptr<LineWriter>(new LineWriter(-1, "(memory)"));
}

std::unique_ptr<LineWriter> LineWriter::adopt(int fd, std::string name) {
  if (fd < 0) return nullptr;
  return std::unique_ptr<LineWriter>(new LineWriter(fd, std::move(name)));
}

LineWriter::LineWriter(int fd, std::string path)
    : fd_(fd),
      path_(std::move(path)),
      buffer_(new char[fd >= 0 ? kWriteBlock : kMemoryBlock]),
      capacity_(fd >= 0 ? kWriteBlock : kMemoryBlock) {}

LineWriter::~LineWriter() {
  if (fd_ < 0) return;
  // The run is ending anyway; a failure here was or will be reported.
  try {
    flush();
  } catch (const IoFailure&) {
  }
  release();
}

bool LineWriter::release() {
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

bool LineWriter::make_room(std::size_t size) {
  if (fd_ < 0) {
    // In memory: the buffer grows.
    std::size_t capacity = capacity_ * 2;
    while (capacity - used_ < size) capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    std::memcpy(grown.get(), buffer_.get(), used_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }
  flush();
  return size <= capacity_;
}

void LineWriter::write_beyond(std::string_view text) {
  if (make_room(text.size())) {
    write(text);
  } else {
    write_out(text.data(), text.size());
  }
}

void LineWriter::flush() {
  if (fd_ < 0 || used_ == 0) return;
  // Should the write fail, what did not reach the file is given up: the
  // failure ends the run.
  const std::size_t size = used_;
  used_ = 0;
  write_out(buffer_.get(), size);
}

// Writes the bytes to the file, all of them or an IoFailure.
void LineWriter::write_out(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_io_failure(path_, errno);
    done += static_cast<std::size_t>(n);
  }
}

void LineWriter::recreate() {
  used_ = 0;
  if (fd_ < 0) return;
  if (::ftruncate(fd_, 0) != 0 && !has_no_size(errno)) throw_io_failure(path_, errno);
  if (::lseek(fd_, 0, SEEK_SET) < 0 && errno != ESPIPE) throw_io_failure(path_, errno);
}

void LineWriter::close() {
  if (fd_ < 0) return;
  flush();
  if (!release()) throw_io_failure(path_, errno);
}

}  // namespace console
