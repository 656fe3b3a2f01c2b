#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "console/program_exit.h"
#include "console/text_file.h"

namespace console {
namespace {

// Large blocks: a generated file is several times the size of the rule
// file it is made from.
constexpr std::size_t kWriteBlock = 1 << 20;
constexpr std::size_t kMemoryBlock = 1 << 12;

// A device (a printer, /dev/full) has no size to set, which is no failure;
// Windows' runtime reports such a handle as unfit for the call.
bool has_no_size(int error) {
#ifdef _WIN32
  return error == EINVAL || error == EBADF;
#else
  return error == EINVAL;
#endif
}

}  // namespace

void LineWriter::Filler::overfilled() {
  throw std::length_error("more bytes put than reserved in an output buffer");
}

std::unique_ptr<LineWriter> LineWriter::create(const std::string& path,
                                               const std::vector<FileIdentity>& inputs) {
  // The old text is truncated here, before the first byte of the new.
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

bool LineWriter::make_space(std::size_t size) {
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
  if (make_space(text.size())) {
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
