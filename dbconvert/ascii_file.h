// The ASCII file as the record reader sees it: blocks of bytes from a file
// (or from memory, in tests), and a read failure kept until it is asked for.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "dbconvert/limits.h"

namespace dbconvert {

class AsciiFile {
 public:
  // Opens a file for reading; nullptr when it cannot be opened or is a
  // directory (which holds no bytes to convert).
  static std::unique_ptr<AsciiFile> open(const std::string& path);
  // Serves `data` in blocks of at most `block_size` bytes.
  static std::unique_ptr<AsciiFile> from_memory(std::string data, std::size_t block_size);

  ~AsciiFile();
  AsciiFile(const AsciiFile&) = delete;
  AsciiFile& operator=(const AsciiFile&) = delete;

  // Reads up to `max` bytes into `dest`; 0 at the end of the file and after
  // a failed read, which failed() then reports.
  std::size_t read_block(unsigned char* dest, std::size_t max);
  bool failed() const { return failed_; }

 private:
  AsciiFile(int fd, std::string data, std::size_t block_size);

  int fd_;  // -1 for a file in memory
  std::string data_;
  std::size_t data_pos_ = 0;
  std::size_t block_size_;
  bool failed_ = false;
};

}  // namespace dbconvert
