// A comma-delimited table read row by row: fields separated by commas, a
// field in double quotes may hold commas and "" for a quote; blanks around
// an unquoted field are dropped. Lines end at CR, CR LF or LF; byte 26 ends
// the file. Each field is bounded, so that memory stays bounded whatever
// the input; a fault names its row and column (both from 1).
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kbinduce {

// A field holds at most this many bytes.
inline constexpr std::size_t kMaxFieldLength = 1024;
// A row holds at most this many fields.
inline constexpr std::size_t kMaxFields = 4096;

// A fault of the table at a row and a column (0: the row as a whole).
class TableError : public std::runtime_error {
 public:
  TableError(std::size_t row, std::size_t column, const std::string& message)
      : std::runtime_error(message), row_(row), column_(column) {}
  std::size_t row() const { return row_; }
  std::size_t column() const { return column_; }

 private:
  std::size_t row_;
  std::size_t column_;
};

// Where the bytes come from: a file, standard input or memory (tests, fuzzing).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`; 0 at the end. A failed read throws
  // console::IoFailure.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

std::unique_ptr<ByteSource> memory_source(std::string bytes);
// A file ("-": standard input); nullptr when it cannot be opened.
std::unique_ptr<ByteSource> file_source(const std::string& path);

class CsvReader {
 public:
  explicit CsvReader(ByteSource& source) : source_(source) {}

  // The next row's fields into `fields`; false at the end of the file. An
  // empty line is a row of one empty field. A quote left open, a byte below
  // 32 other than a tab, or a field or row too long throws TableError.
  bool next_row(std::vector<std::string>& fields);
  // The number of the row last read (1 for the first line).
  std::size_t row() const { return row_; }

 private:
  int next_byte();
  int peek_byte();
  [[noreturn]] void fail(std::size_t column, const std::string& message) const;

  ByteSource& source_;
  std::string buffer_ = std::string(1 << 16, '\0');
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  std::size_t row_ = 0;
};

}  // namespace kbinduce
