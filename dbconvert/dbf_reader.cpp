/*
 * Reads a dBASE III file front to back, from a stdio stream or from a string, with read_exactly
 * hiding which of the two it is. Both factories run read_header before they hand out a reader, so
 * next_record can rely on checked field widths and on a position at the first record. Nothing
 * seeks, so the position moves only forward and the records can be gone through once.
 */
#include "dbconvert/dbf_reader.h"

#include <cerrno>
#include <cstring>

#include "console/program_exit.h"
#include "dbconvert/limits.h"

namespace dbconvert {
namespace {

// The dBASE III layout (limits.h): a 32-byte file header, 32 bytes for each
// field, the terminator; records after the header, each a deletion flag and
// the fields; the end mark after the last.

unsigned u16(const char* at) {
  // The casts keep a signed char from spreading its sign bit: a header length of 225 is stored as
  // E1 00, and E1 has to count as 225, not as -31.
  return static_cast<unsigned char>(at[0]) |
         (static_cast<unsigned>(static_cast<unsigned char>(at[1])) << 8);
}

std::uint32_t u32(const char* at) {
  return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
}

}  // namespace

std::unique_ptr<DbfReader> DbfReader::open(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  std::unique_ptr<DbfReader> reader(new DbfReader);
  // The stream is handed over before the header is read, so that the destructor closes it when
  // read_header throws.
  reader->file_ = file;
  reader->name_ = path;
  reader->read_header();
  return reader;
}

std::unique_ptr<DbfReader> DbfReader::from_bytes(std::string bytes) {
  std::unique_ptr<DbfReader> reader(new DbfReader);
  reader->memory_ = std::move(bytes);
  reader->name_ = "memory";
  reader->read_header();
  return reader;
}

DbfReader::~DbfReader() {
  if (file_ != nullptr) std::fclose(file_);
}

bool DbfReader::read_exactly(char* out, std::size_t size) {
  if (file_ == nullptr) {
    // memory_at_ grows only by sizes that passed this test, so the subtraction cannot wrap.
    if (memory_.size() - memory_at_ < size) return false;
    std::memcpy(out, memory_.data() + memory_at_, size);
    memory_at_ += size;
    return true;
  }
  const std::size_t n = std::fread(out, 1, size, file_);
  // A short count means either the end of the file, reported as false, or a failed read, which
  // throws here so that it is not taken for a damaged file.
  if (n < size && std::ferror(file_)) console::throw_io_failure(name_, errno);
  return n == size;
}

void DbfReader::read_header() {
  char header[kFileHeaderSize];
  if (!read_exactly(header, kFileHeaderSize))
    throw DbfFormatError("the file is shorter than a dBASE header");
  // Only the low three bits are compared, so 0x83, the mark of a file with memo fields, passes
  // like 3, while 4 is refused.
  if ((static_cast<unsigned char>(header[0]) & 0x07) != 3)
    throw DbfFormatError("the file is not a dBASE III file (its first byte is not 3 or 0x83)");
  record_count_ = u32(header + kRecordCountAt);
  const std::size_t header_length = u16(header + kHeaderLengthAt);
  record_length_ = u16(header + kRecordLengthAt);
  std::size_t read = kFileHeaderSize;
  // Starts at 1 for the deletion flag that precedes the fields of each record.
  std::size_t widths = 1;
  for (;;) {
    // This byte is either the terminator or the first byte of another descriptor, so it is read
    // alone and then put in front of the other 31.
    char first = 0;
    if (!read_exactly(&first, 1)) throw DbfFormatError("the header ends before its terminator");
    ++read;
    if (static_cast<unsigned char>(first) == kHeaderTerminator) break;
    char descriptor[kFieldDescriptorSize];
    descriptor[0] = first;
    if (!read_exactly(descriptor + 1, kFieldDescriptorSize - 1))
      throw DbfFormatError("the header ends inside a field descriptor");
    read += kFieldDescriptorSize - 1;
    DbfField field;
    // A name that fills its whole area has no NUL byte, so the search is bounded.
    field.name.assign(descriptor, strnlen(descriptor, kNameAreaSize));
    field.type = descriptor[kTypeAt];
    field.width = static_cast<unsigned char>(descriptor[kWidthAt]);
    field.decimals = static_cast<unsigned char>(descriptor[kDecimalsAt]);
    widths += field.width;
    fields_.push_back(std::move(field));
    // The header length is a 16-bit number, so this also limits how many fields are collected when
    // no terminator comes.
    if (read > header_length)
      throw DbfFormatError("the field descriptors run past the header length " +
                           std::to_string(header_length));
  }
  if (fields_.empty()) throw DbfFormatError("the header describes no field");
  // This equality keeps next_record's slices inside record_: the offsets there advance by the same
  // widths that are summed here.
  if (widths != record_length_)
    throw DbfFormatError("the record length " + std::to_string(record_length_) +
                         " is not the fields' widths and the deletion flag, " +
                         std::to_string(widths));
  // Bytes between the terminator and the first record.
  for (std::string skip(64, '\0'); read < header_length;) {
    const std::size_t n = std::min(skip.size(), header_length - read);
    if (!read_exactly(skip.data(), n)) throw DbfFormatError("the file ends inside its header");
    read += n;
  }
  record_.resize(record_length_);
}

bool DbfReader::next_record(std::vector<std::string>& values) {
  for (;;) {
    if (record_number_ == record_count_) return false;
    char flag = 0;
    // A file that stops exactly between two records ends normally; one that stops after a flag was
    // read is cut off and throws below.
    if (!read_exactly(&flag, 1) || flag == kDbfEndMark) return false;
    record_[0] = flag;
    if (!read_exactly(record_.data() + 1, record_length_ - 1))
      throw DbfFormatError("record " + std::to_string(record_number_ + 1) +
                           " is cut off by the end of the file");
    // Deleted records are counted too, so the number gives the record's place in the file and the
    // comparison with the header's count stays right.
    ++record_number_;
    if (flag == kDeletedFlag) continue;
    values.resize(fields_.size());
    std::size_t at = 1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      std::string_view text(record_.data() + at, fields_[i].width);
      // Moves on by the full width, before trimming shortens the view.
      at += fields_[i].width;
      while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
      // Numbers are stored right-aligned, so " 1200" gives "1200"; in other types a leading blank
      // is part of the value and stays.
      if (fields_[i].type == 'N' || fields_[i].type == 'F')
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      values[i].assign(text);
    }
    return true;
  }
}

}  // namespace dbconvert
