// A small reader of the dBASE III files that dbload writes (and of others
// of that version): the field descriptors, then the records one at a time,
// each field as its bytes without trailing blanks (and, for numbers,
// without leading blanks). Records marked deleted are passed over. The
// file is read in blocks, so that a file of any size reads in bounded
// memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dbconvert {

struct DbfField {
  std::string name;  // up to its first NUL byte
  char type = 'C';
  unsigned width = 0;
  unsigned decimals = 0;
};

// A header or a record that does not hold what a dBASE file holds; the
// message says what and where.
class DbfFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DbfReader {
 public:
  // Opens the file and reads its header; nullptr when the file cannot be
  // opened. A header that is not a dBASE III header throws DbfFormatError.
  static std::unique_ptr<DbfReader> open(const std::string& path);
  // The same over bytes held in memory (tests, fuzzing).
  static std::unique_ptr<DbfReader> from_bytes(std::string bytes);
  ~DbfReader();
  DbfReader(const DbfReader&) = delete;
  DbfReader& operator=(const DbfReader&) = delete;

  const std::vector<DbfField>& fields() const { return fields_; }
  // The record count that the header gives.
  std::uint32_t record_count() const { return record_count_; }
  // The next record that is not deleted, its fields into `values`; false
  // after the last record (the count of the header, or the end mark, or the
  // end of the file, whichever comes first; a record cut off by the end of
  // the file throws DbfFormatError). A failed read throws console::IoFailure.
  bool next_record(std::vector<std::string>& values);
  // The number of the record last read, from 1.
  std::uint32_t record_number() const { return record_number_; }

 private:
  DbfReader() = default;
  void read_header();
  // Fills `out` with exactly `size` bytes; false when the file ends first.
  bool read_exactly(char* out, std::size_t size);

  std::FILE* file_ = nullptr;
  std::string name_;
  std::string memory_;
  std::size_t memory_at_ = 0;
  std::vector<DbfField> fields_;
  std::uint32_t record_count_ = 0;
  std::uint32_t record_number_ = 0;
  std::size_t record_length_ = 0;
  std::string record_;
};

}  // namespace dbconvert
