// Records of the ASCII file, delivered one by one as dBASE record images.
//
// Delimited forms: a record is the next field_count values, whatever the
// lines; a value is
//   { control | blank }  ( '"' { not '"', not control } '"' | { not stop } )  [ ',' ]
// where an unquoted value stops at a control character, a comma or (in
// the blank-delimited form) a blank, and byte 26 ends the data.
// Fixed-width form: a record is the fields' bytes at their widths, then the
// line end: one byte when it is a line feed, else two bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/limits.h"

namespace dbconvert {

enum class InputForm { kBlankDelimited, kCommaDelimited, kFixedWidth };

class RecordReader {
 public:
  // `table` must outlive the reader. `block_size` bytes are asked of the
  // file at a time (small blocks serve the tests of block boundaries).
  RecordReader(Conversion& conversion, AsciiFile& file, InputForm form, const FieldTable& table,
               std::size_t block_size = kReadBlock);

  // Reads the next character into current_char (delimited forms); called
  // once before the first read_record.
  void next_char() {
    if (at_end_) {
      current_char_ = kEndOfFile;
      return;
    }
    if (pos_ == size_ && !refill()) {
      at_end_ = true;
      current_char_ = kEndOfFile;
      return;
    }
    current_char_ = buffer_[pos_++];
    if (current_char_ == kEndOfFile) at_end_ = true;
  }

  // Fills the record image with the next record; sets data_ended when no
  // complete record could be read. An unmatched quote ends the run through
  // report_error.
  void read_record();

  bool data_ended() const { return data_ended_; }
  bool at_end() const { return at_end_; }
  unsigned char current_char() const { return current_char_; }
  // The record image: the deletion flag and the fields.
  std::string_view record() const {
    return {reinterpret_cast<const char*>(image_.data()), record_length_};
  }

 private:
  using ByteSet = std::array<bool, 256>;

  bool refill();
  bool byte_available() { return pos_ < size_ || refill(); }
  std::size_t take_bytes(unsigned char* dest, std::size_t count);
  void read_delimited_record();
  void read_fixed_record();
  void read_value(std::size_t width, unsigned char* dest);
  // `stop` holds the control characters, `stop_a` and `stop_b`.
  void collect(const ByteSet& stop, unsigned char stop_a, unsigned char stop_b, std::size_t width,
               unsigned char* dest, bool keep_text);

  Conversion& conversion_;
  AsciiFile& file_;
  InputForm form_;
  const FieldTable& table_;
  unsigned char extra_separator_;  // a comma or a blank: ends an unquoted value
  std::size_t record_length_;
  std::size_t block_size_;

  // buffer_[pos_, size_) is read and not yet taken; buffer_[size_] is a
  // NUL byte, which ends every run of value characters. While a delimited
  // form is read, current_char is buffer_[pos_ - 1] unless it is the end.
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  bool file_ended_ = false;

  unsigned char current_char_ = 0;
  bool at_end_ = false;
  bool data_ended_ = false;

  ByteSet skip_{};                // skipped before a value
  ByteSet stop_unquoted_{};       // end an unquoted value
  ByteSet stop_quoted_{};         // end a quoted value
  ByteSet starts_plain_value_{};  // begin an unquoted value

  // The value being read: its length so far and, for a quoted value, its
  // text for the report of an unmatched quote.
  std::size_t value_length_ = 0;
  std::array<unsigned char, kMaxValueLength> value_text_{};

  std::array<unsigned char, kRecordImageSize> image_{};
};

}  // namespace dbconvert
