/*
 * Builds the dBASE header in memory and streams records behind it through one block buffer. The
 * header bypasses that buffer, so it must be written before the first record. The count patch
 * reuses the stored header image and moves the file position back to the start, so it belongs
 * after the end mark and before the close. The first failure sticks: later writes are dropped.
 */
#include "dbconvert/dbf_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dbconvert {
namespace {

constexpr unsigned char kVersion = 3;
constexpr unsigned char kYear = 80;  // 1980
constexpr unsigned char kMonth = 1;
constexpr unsigned char kDay = 1;

void put_u16(unsigned char* at, std::uint32_t value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void put_u32(unsigned char* at, std::uint32_t value) {
  put_u16(at, value & 0xFFFF);
  put_u16(at + 2, value >> 16);
}

}  // namespace

// Three fields give 32 * (3 + 1) + 1 = 129 bytes.
std::size_t header_length(const FieldTable& table) {
  return kFieldDescriptorSize * (static_cast<std::size_t>(table.field_count) + 1) + 1;
}

void fill_header_image(HeaderImage& image, const FieldTable& table, std::uint32_t count,
                       std::uint8_t code_page) {
  image.fill(0);
  image[0] = kVersion;
  image[1] = kYear;
  image[2] = kMonth;
  image[3] = kDay;
  put_u32(&image[kRecordCountAt], count);
  put_u16(&image[kHeaderLengthAt], static_cast<std::uint32_t>(header_length(table)));
  put_u16(&image[kRecordLengthAt], static_cast<std::uint32_t>(table.record_length));
  image[kCodePageAt] = code_page;
  for (int i = 0; i < table.field_count; ++i) {
    const FieldDefinition& field = table.fields[static_cast<std::size_t>(i)];
    unsigned char* descriptor = &image[kFileHeaderSize * (static_cast<std::size_t>(i) + 1)];
    std::memcpy(descriptor, field.name.data(), kNameAreaSize);
    // The copy takes the whole name area, so its last byte is forced to zero to end a name that
    // fills it.
    descriptor[kNameAreaSize - 1] = 0;
    descriptor[kTypeAt] = static_cast<unsigned char>(field.type);
    descriptor[kWidthAt] = field.width;
    descriptor[kDecimalsAt] = field.decimals;
  }
  image[header_length(table) - 1] = kHeaderTerminator;
}

std::unique_ptr<DbfWriter> DbfWriter::create(const std::string& path,
                                             const std::vector<console::FileIdentity>& inputs) {
  const int fd = console::create_file_anew(path, inputs);
  if (fd < 0) return nullptr;
  return std::unique_ptr<DbfWriter>(new DbfWriter(fd));
}

// A run that stops on a fault keeps the records converted so far.
DbfWriter::~DbfWriter() {
  if (fd_ < 0) return;
  flush();
  ::close(fd_);
}

std::size_t DbfWriter::write_all(const unsigned char* bytes, std::size_t count) {
  if (failed_ || fd_ < 0) {
    failed_ = true;
    return 0;
  }
  std::size_t written = 0;
  while (written < count) {
    const ssize_t n = ::write(fd_, bytes + written, count - written);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes no bytes counts as a failure too, since retrying it could loop forever.
    if (n <= 0) {
      failed_ = true;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  return written;
}

void DbfWriter::flush() {
  bytes_written_ += write_all(buffer_.get(), used_);
  // Emptied even after a failed write, so later records still find room; bytes_written_ keeps the
  // point that the file reached.
  used_ = 0;
}

void DbfWriter::write_header(const FieldTable& table, std::uint8_t code_page) {
  fill_header_image(header_, table, 0, code_page);
  bytes_written_ += write_all(header_.data(), header_length(table));
}

void DbfWriter::write_end_mark() {
  // write_record lets a record fill the block exactly, so the mark may need room made for it.
  if (used_ == kWriteBlock) flush();
  buffer_[used_++] = kDbfEndMark;
  flush();
}

void DbfWriter::patch_record_count(std::uint32_t count) {
  flush();
  put_u32(&header_[kRecordCountAt], count);
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
    failed_ = true;
    return;
  }
  // Left out of bytes_written_, because these bytes replace ones already counted.
  write_all(header_.data(), kFileHeaderSize);
}

void DbfWriter::close() {
  flush();
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the close so that the destructor does not close the descriptor a second time.
  fd_ = -1;
  if (::close(fd) != 0) failed_ = true;
}

std::uint32_t DbfWriter::header_record_count() const {
  const unsigned char* at = &header_[kRecordCountAt];
  // Each byte is widened first: as a plain int, a top byte of 0x80 or more would not fit after the
  // shift by 24.
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace dbconvert
