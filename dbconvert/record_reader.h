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
#include <cstdint>
#include <string_view>
#include <vector>

#include "dbconvert/ascii_file.h"
#include "dbconvert/conversion.h"
#include "dbconvert/descriptor.h"
#include "dbconvert/limits.h"
#include "dbconvert/utf8_decoder.h"

namespace dbconvert {

enum class InputForm { kBlankDelimited, kCommaDelimited, kFixedWidth };

// How values are read beyond what the conversion of a code-page-437 file
// needs. The records stay the same: the same bytes end the same values.
struct ValueReading {
  // The file is UTF-8 (delimited forms only): a byte order mark at its start
  // is skipped, and each value is mapped to code page 437 before it is cut
  // and padded, so that widths and the 255-character limit count stored
  // bytes. A value that cannot be mapped ends the run through report_error.
  bool utf8 = false;
  // Each record's facts are kept for a check (value_facts, record_facts);
  // a value that cannot be mapped is then only noted.
  bool note_facts = false;
};

// What a check needs to know of a value of a delimited form besides what
// the record image holds.
struct ValueFacts {
  enum class Encoding { kFine, kNoCp437Form, kNotUtf8 };

  std::size_t length = 0;   // its characters (stored bytes), those past the 255th too
  std::size_t kept = 0;     // the first ones, in text (at most kMaxValueLength)
  bool high_bytes = false;  // a byte above 127 came in it
  // Room behind the text for the copies in steps of kCopyStep.
  std::array<unsigned char, kMaxValueLength + kCopyStep> text{};
  // With utf8: the first character without a code-page-437 form, or the
  // first bytes that are no UTF-8 (each stored as "?").
  Encoding encoding = Encoding::kFine;
  char32_t character = 0;
  std::array<unsigned char, 4> bad_bytes{};
  std::size_t bad_size = 0;

  std::string_view kept_text() const { return {reinterpret_cast<const char*>(text.data()), kept}; }
};

// What a check needs to know of a record, kept while it is read.
struct RecordFacts {
  // Delimited forms.
  int values_begun = 0;          // values that began with a byte of the data
  bool after_line_end = false;   // a line end came before the first value
  std::uint64_t first_line = 0;  // the line the first value starts in, from 1
  // Fixed-width form.
  std::size_t field_bytes = 0;  // fewer than the widths when the data ended
  std::array<unsigned char, 2> line_end{};
  std::size_t line_end_size = 0;  // 0: the file ends right after the fields
  bool more_after = false;        // bytes follow the line end
};

class RecordReader {
 public:
  // `table` must outlive the reader. `block_size` bytes are asked of the
  // file at a time (small blocks serve the tests of block boundaries).
  RecordReader(Conversion& conversion, AsciiFile& file, InputForm form, const FieldTable& table,
               std::size_t block_size = kReadBlock, ValueReading reading = {});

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
  // With note_facts, after read_record: the facts of the record and of the
  // value of field `index` (from 0; delimited forms).
  const RecordFacts& record_facts() const { return record_facts_; }
  const ValueFacts& value_facts(std::size_t index) const { return values_[index]; }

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
  // The same reading for a check (all values) and for utf8 (values that
  // are not plain ASCII): whole values into value_facts, line ends counted.
  void read_noted_record();
  void read_noted_value(std::size_t index);
  void skip_counting_lines(bool first_value);
  void collect_noted(const ByteSet& stop, unsigned char stop_a, unsigned char stop_b,
                     ValueFacts& value, bool keep_text);
  void map_to_cp437(const unsigned char* run, std::size_t count, ValueFacts& value);
  void store_mapped(ValueFacts& value, unsigned char byte);
  void note_unmapped(ValueFacts& value, char32_t character, std::string_view bytes);
  void check_mapped(std::size_t index);
  void skip_byte_order_mark();

  Conversion& conversion_;
  AsciiFile& file_;
  InputForm form_;
  const FieldTable& table_;
  unsigned char extra_separator_;  // a comma or a blank: ends an unquoted value
  std::size_t record_length_;
  std::size_t block_size_;
  ValueReading reading_;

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

  // Of the noted reading.
  std::vector<ValueFacts> values_;
  RecordFacts record_facts_;
  std::uint64_t line_ends_ = 0;
  bool byte_order_mark_pending_ = false;
  Utf8Decoder decoder_;
};

}  // namespace dbconvert
