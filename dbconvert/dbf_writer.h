// The dBASE file: a header (file header, one descriptor per field, the
// terminator), the records, an end mark, and the record count written into
// the header once it is known. Numbers are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/output_file.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/limits.h"

namespace dbconvert {

using HeaderImage = std::array<unsigned char, kHeaderImageSize>;

// 32 bytes for the file header and for each field, and the terminator.
std::size_t header_length(const FieldTable& table);

// The code-page byte of the file header: 0 names no code page, so a reader
// must be told the text's; kCodePage437 tells readers that it is code page 437.
inline constexpr std::uint8_t kNoCodePage = 0;
inline constexpr std::uint8_t kCodePage437 = 0x01;

// Lays out the header of a dBASE file of the given fields with `count`
// records in a zero-filled image: version 3, date 1 January 1980, the
// header and record lengths, the code-page byte, the field descriptors,
// the terminator.
void fill_header_image(HeaderImage& image, const FieldTable& table, std::uint32_t count,
                       std::uint8_t code_page = kNoCodePage);

class DbfWriter {
 public:
  // Creates the file anew (an existing one is replaced) under an exclusive
  // lock, refusing one of `inputs` (see console::create_file_anew); nullptr
  // when it cannot be created.
  static std::unique_ptr<DbfWriter> create(const std::string& path,
                                           const std::vector<console::FileIdentity>& inputs = {});

  ~DbfWriter();  // writes out the records held and closes the file, if close() has not
  DbfWriter(const DbfWriter&) = delete;
  DbfWriter& operator=(const DbfWriter&) = delete;

  // Writes the header with a record count of 0, in one write.
  void write_header(const FieldTable& table, std::uint8_t code_page = kNoCodePage);
  // Appends a record image; records go out in large blocks.
  void write_record(std::string_view record) {
    if (used_ + record.size() > kWriteBlock) flush();
    std::memcpy(buffer_.get() + used_, record.data(), record.size());
    used_ += record.size();
  }
  // Writes out the records held.
  void flush();
  // Appends the end mark, byte 26, and writes out all that is held.
  void write_end_mark();
  // Stores `count` in the header image and writes the file header again.
  void patch_record_count(std::uint32_t count);
  void close();

  // True once any write, move or close of the file has failed.
  bool failed() const { return failed_; }
  // How many bytes of the header and the records have reached the file, in
  // order: a record at or past this point was not written.
  std::uint64_t bytes_written() const { return bytes_written_; }
  // The record count that the header image holds.
  std::uint32_t header_record_count() const;

 private:
  explicit DbfWriter(int fd) : fd_(fd), buffer_(new unsigned char[kWriteBlock]) {}
  // Writes all the bytes; returns how many reached the file.
  std::size_t write_all(const unsigned char* bytes, std::size_t count);

  int fd_;
  bool failed_ = false;
  HeaderImage header_{};
  std::unique_ptr<unsigned char[]> buffer_;  // records not yet written
  std::size_t used_ = 0;
  std::uint64_t bytes_written_ = 0;
};

}  // namespace dbconvert
