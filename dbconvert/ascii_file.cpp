/*
 * Serves a file's bytes in blocks, from a descriptor or from a string in memory, with a negative
 * fd_ selecting the string.
 */
#include "dbconvert/ascii_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace dbconvert {

std::unique_ptr<AsciiFile> AsciiFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // A read-only open of a directory succeeds, so the type has to be checked here, while the
  // descriptor can still be closed.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<AsciiFile>(new AsciiFile(fd, {}, kReadBlock));
}

std::unique_ptr<AsciiFile> AsciiFile::from_memory(std::string data, std::size_t block_size) {
  return std::unique_ptr<AsciiFile>(
      new AsciiFile(-1, std::move(data), std::max<std::size_t>(1, block_size)));
}

AsciiFile::AsciiFile(int fd, std::string data, std::size_t block_size)
    : fd_(fd), data_(std::move(data)), block_size_(block_size) {}

AsciiFile::~AsciiFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t AsciiFile::read_block(unsigned char* dest, std::size_t max) {
  if (failed_) return 0;
  max = std::min(max, block_size_);
  if (fd_ < 0) {
    // data_pos_ never passes the end of data_, so the subtraction cannot wrap; at the end it gives
    // 0.
    const std::size_t n = std::min(max, data_.size() - data_pos_);
    std::memcpy(dest, data_.data() + data_pos_, n);
    data_pos_ += n;
    return n;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, dest, max);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal that arrived before any byte was read is no failure, so the read is repeated.
    if (errno == EINTR) continue;
    failed_ = true;
    return 0;
  }
}

}  // namespace dbconvert
