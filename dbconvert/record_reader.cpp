#include "dbconvert/record_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/cp437.h"
#include "dbconvert/messages.h"

namespace dbconvert {

namespace {

// Copies `count` bytes; may read and write up to kCopyStep - 1 bytes more.
inline void copy_over(unsigned char* to, const unsigned char* from, std::size_t count) {
  if (count <= kCopyStep) {
    std::memcpy(to, from, kCopyStep);
  } else if (count <= 2 * kCopyStep) {
    std::memcpy(to, from, kCopyStep);
    std::memcpy(to + kCopyStep, from + kCopyStep, kCopyStep);
  } else {
    std::memcpy(to, from, count);
  }
}

// Writes `count` blanks; may write up to kCopyStep - 1 blanks more.
inline void blank_over(unsigned char* to, std::size_t count) {
  for (std::size_t i = 0; i < count; i += kCopyStep) std::memset(to + i, kBlank, kCopyStep);
}

// The first byte from `from` on that is a control character (0 to 31) or
// one of `a` and `b`. One such byte must follow in the buffer, and the
// buffer must have kCopyStep - 1 readable bytes after it.
inline const unsigned char* find_stop(const unsigned char* from, unsigned char a, unsigned char b) {
#if defined(__SSE2__)
  const __m128i last_control = _mm_set1_epi8(31);
  const __m128i first = _mm_set1_epi8(static_cast<char>(a));
  const __m128i second = _mm_set1_epi8(static_cast<char>(b));
  for (;; from += kCopyStep) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes);
    const __m128i either =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(control, either)));
    if (mask != 0) return from + std::countr_zero(mask);
  }
#else
  while (*from > 31 && *from != a && *from != b) ++from;
  return from;
#endif
}

// True when one of the `count` bytes from `from` on is above 127; may read
// up to kCopyStep - 1 bytes more.
inline bool has_high_bytes(const unsigned char* from, std::size_t count) {
#if defined(__SSE2__)
  for (std::size_t i = 0; i < count; i += kCopyStep) {
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))));
    if (count - i < kCopyStep) mask &= (1u << (count - i)) - 1;
    if (mask != 0) return true;
  }
  return false;
#else
  unsigned char high = 0;
  for (std::size_t i = 0; i < count; ++i) high |= from[i];
  return high >= 0x80;
#endif
}

// Appends `count` bytes to the value's text, as far as it has room.
inline void append_text(ValueFacts& value, const unsigned char* run, std::size_t count) {
  if (value.kept < kMaxValueLength) {
    const std::size_t n = std::min(count, kMaxValueLength - value.kept);
    copy_over(value.text.data() + value.kept, run, n);
    value.kept += n;
  }
  value.length += count;
}

}  // namespace

RecordReader::RecordReader(Conversion& conversion, AsciiFile& file, InputForm form,
                           const FieldTable& table, std::size_t block_size, ValueReading reading)
    : conversion_(conversion),
      file_(file),
      form_(form),
      table_(table),
      extra_separator_(form == InputForm::kCommaDelimited ? kComma : kBlank),
      record_length_(static_cast<std::size_t>(table.record_length)),
      block_size_(std::max<std::size_t>(1, block_size)),
      reading_(reading),
      // Room for a byte order mark read in blocks smaller than itself.
      buffer_(std::max<std::size_t>(block_size_, kByteOrderMark.size()) + 1 + kCopyStep, 0),
      byte_order_mark_pending_(reading.utf8 && form != InputForm::kFixedWidth) {
  if (form != InputForm::kFixedWidth && (reading.utf8 || reading.note_facts)) {
    values_.resize(static_cast<std::size_t>(std::max(table.field_count, 0)));
  }
  for (int c = 0; c < 256; ++c) {
    skip_[c] = c <= 32 && c != kEndOfFile;
    stop_unquoted_[c] = c <= 31 || c == kComma || c == extra_separator_;
    stop_quoted_[c] = c <= 31 || c == kQuote;
    starts_plain_value_[c] = c > 32 && c != kQuote && c != kComma;
  }
}

bool RecordReader::refill() {
  if (file_ended_) return false;
  pos_ = 0;
  size_ = file_.read_block(buffer_.data(), block_size_);
  buffer_[size_] = 0;
  if (size_ == 0) file_ended_ = true;
  if (byte_order_mark_pending_) {
    skip_byte_order_mark();
    if (size_ > 0 && pos_ == size_) return refill();
  }
  return size_ > 0;
}

// At the first block: the first bytes are made at least as many as the
// mark has (unless the file is shorter), and the mark is passed over.
void RecordReader::skip_byte_order_mark() {
  byte_order_mark_pending_ = false;
  while (size_ > 0 && size_ < kByteOrderMark.size()) {
    const std::size_t n = file_.read_block(buffer_.data() + size_, kByteOrderMark.size() - size_);
    if (n == 0) break;
    size_ += n;
  }
  buffer_[size_] = 0;
  if (std::string_view(reinterpret_cast<const char*>(buffer_.data()), size_)
          .starts_with(kByteOrderMark)) {
    pos_ = kByteOrderMark.size();
  }
}

void RecordReader::read_record() {
  image_[0] = kBlank;
  if (form_ == InputForm::kFixedWidth) {
    read_fixed_record();
  } else {
    read_delimited_record();
  }
}

// Each field is written whole, in order: its value, then blanks up to its
// width. The copies may run past the field; the next field is written
// after it, and the image has room behind the record.
void RecordReader::read_delimited_record() {
  if (reading_.note_facts) {
    read_noted_record();
    return;
  }
  unsigned char* field = image_.data() + 1;
  const int count = table_.field_count;
  for (int i = 0; i < count; ++i) {
    const std::size_t width = table_.fields[static_cast<std::size_t>(i)].width;
    while (skip_[current_char_]) next_char();
    // Most values are unquoted and end inside the buffer: they are taken
    // here at once, with the same result as read_value (in UTF-8: when
    // they are ASCII).
    if (starts_plain_value_[current_char_]) {
      const unsigned char* run = buffer_.data() + pos_ - 1;
      const unsigned char* end = find_stop(run + 1, kComma, extra_separator_);
      if (end != buffer_.data() + size_ &&
          !(reading_.utf8 && has_high_bytes(run, static_cast<std::size_t>(end - run)))) {
        const std::size_t kept = std::min(static_cast<std::size_t>(end - run), width);
        copy_over(field, run, kept);
        blank_over(field + kept, width - kept);
        field += width;
        pos_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
        current_char_ = *end;
        if (current_char_ == kComma) {
          next_char();  // which may meet the end of the data
        } else if (current_char_ == kEndOfFile) {
          at_end_ = true;
        }
        if (at_end_ && (count == 1 || i < count - 1)) data_ended_ = true;
        continue;
      }
    }
    std::size_t kept = 0;
    if (reading_.utf8) {
      read_noted_value(static_cast<std::size_t>(i));
      const ValueFacts& value = values_[static_cast<std::size_t>(i)];
      kept = std::min(value.kept, width);
      copy_over(field, value.text.data(), kept);
    } else {
      read_value(width, field);
      kept = std::min(value_length_, width);
    }
    blank_over(field + kept, width - kept);
    field += width;
    if (at_end_ && (count == 1 || i < count - 1)) data_ended_ = true;
  }
}

void RecordReader::read_value(std::size_t width, unsigned char* dest) {
  value_length_ = 0;
  if (at_end_) return;
  while (skip_[current_char_]) next_char();
  if (current_char_ == kEndOfFile) return;
  if (current_char_ == kQuote) {
    next_char();
    collect(stop_quoted_, kQuote, kQuote, width, dest, true);
    if (current_char_ != kQuote) {
      report_error(conversion_, messages::kUnmatchedQuotes,
                   std::string(reinterpret_cast<const char*>(value_text_.data()), value_length_));
    }
    next_char();
  } else if (current_char_ != kComma) {
    collect(stop_unquoted_, kComma, extra_separator_, width, dest, false);
  }
  if (current_char_ == kComma) next_char();
}

// Appends current_char and the characters after it until one of `stop`
// comes, which is then current_char. A run inside the buffer is taken at
// once; the NUL after the buffer's bytes stops every run. Characters past
// the 255th are dropped; those past the width are not stored.
void RecordReader::collect(const ByteSet& stop, unsigned char stop_a, unsigned char stop_b,
                           std::size_t width, unsigned char* dest, bool keep_text) {
  while (!stop[current_char_]) {
    const unsigned char* run = buffer_.data() + pos_ - 1;
    const unsigned char* end = find_stop(run + 1, stop_a, stop_b);
    const std::size_t count = static_cast<std::size_t>(end - run);
    if (value_length_ < width)
      copy_over(dest + value_length_, run, std::min(count, width - value_length_));
    if (keep_text && value_length_ < kMaxValueLength) {
      std::memcpy(value_text_.data() + value_length_, run,
                  std::min(count, kMaxValueLength - value_length_));
    }
    value_length_ = std::min(value_length_ + count, kMaxValueLength);
    pos_ += count - 1;
    next_char();
  }
}

std::size_t RecordReader::take_bytes(unsigned char* dest, std::size_t count) {
  std::size_t taken = 0;
  while (taken < count && byte_available()) {
    const std::size_t n = std::min(count - taken, size_ - pos_);
    std::memcpy(dest + taken, buffer_.data() + pos_, n);
    pos_ += n;
    taken += n;
  }
  return taken;
}

void RecordReader::read_fixed_record() {
  const std::size_t widths = record_length_ - 1;
  // With no field bytes at all, the end of the file still ends the data.
  const bool nothing_left = !byte_available();
  const std::size_t taken = take_bytes(image_.data() + 1, widths);
  if (reading_.note_facts) {
    record_facts_ = {};
    record_facts_.field_bytes = nothing_left ? 0 : taken;
  }
  if (taken < widths || nothing_left) {
    data_ended_ = true;
    return;
  }
  if (byte_available() && buffer_[pos_] == kLineFeed) {
    ++pos_;
    if (reading_.note_facts) {
      record_facts_.line_end[0] = kLineFeed;
      record_facts_.line_end_size = 1;
    }
  } else {
    const std::size_t line_end = take_bytes(image_.data() + 1 + widths, 2);
    if (reading_.note_facts) {
      std::memcpy(record_facts_.line_end.data(), image_.data() + 1 + widths, line_end);
      record_facts_.line_end_size = line_end;
    }
  }
  if (reading_.note_facts) record_facts_.more_after = byte_available();
}

// read_delimited_record and read_value over again, value by value into
// value_facts; the same bytes end the same values.
void RecordReader::read_noted_record() {
  record_facts_ = {};
  unsigned char* field = image_.data() + 1;
  const int count = table_.field_count;
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    const std::size_t width = table_.fields[index].width;
    read_noted_value(index);
    const ValueFacts& value = values_[index];
    const std::size_t kept = std::min(value.kept, width);
    copy_over(field, value.text.data(), kept);
    blank_over(field + kept, width - kept);
    field += width;
    if (at_end_ && (count == 1 || i < count - 1)) data_ended_ = true;
  }
}

void RecordReader::read_noted_value(std::size_t index) {
  ValueFacts& value = values_[index];
  value.length = 0;
  value.kept = 0;
  value.high_bytes = false;
  value.encoding = ValueFacts::Encoding::kFine;
  value_length_ = 0;
  if (at_end_) return;
  skip_counting_lines(index == 0);
  if (current_char_ == kEndOfFile) return;
  ++record_facts_.values_begun;
  // The common value, unquoted and ending inside the buffer, at once (as
  // read_delimited_record takes it); in UTF-8 only when it is ASCII.
  if (starts_plain_value_[current_char_]) {
    const unsigned char* run = buffer_.data() + pos_ - 1;
    const unsigned char* end = find_stop(run + 1, kComma, extra_separator_);
    const auto count = static_cast<std::size_t>(end - run);
    if (end != buffer_.data() + size_) {
      const bool high = has_high_bytes(run, count);
      if (!(high && reading_.utf8)) {
        append_text(value, run, count);
        value.high_bytes = high;
        pos_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
        current_char_ = *end;
        if (current_char_ == kComma) {
          next_char();
        } else if (current_char_ == kEndOfFile) {
          at_end_ = true;
        }
        return;
      }
    }
  }
  if (current_char_ == kQuote) {
    next_char();
    collect_noted(stop_quoted_, kQuote, kQuote, value, true);
    if (current_char_ != kQuote) {
      report_error(conversion_, messages::kUnmatchedQuotes,
                   std::string(reinterpret_cast<const char*>(value_text_.data()), value_length_));
    }
    next_char();
  } else if (current_char_ != kComma) {
    collect_noted(stop_unquoted_, kComma, extra_separator_, value, false);
  }
  if (reading_.utf8) {
    decoder_.finish([&](std::string_view bytes) { note_unmapped(value, 0, bytes); });
    if (!reading_.note_facts) check_mapped(index);
  }
  if (current_char_ == kComma) next_char();
}

// Line ends are CR, CR LF and LF; all of them lie between values.
void RecordReader::skip_counting_lines(bool first_value) {
  bool line_end = false;
  bool after_cr = false;
  while (skip_[current_char_]) {
    if (current_char_ == kCarriageReturn || (current_char_ == kLineFeed && !after_cr)) {
      ++line_ends_;
      line_end = true;
    }
    after_cr = current_char_ == kCarriageReturn;
    next_char();
  }
  if (first_value) {
    record_facts_.after_line_end = line_end;
    record_facts_.first_line = line_ends_ + 1;
  }
}

void RecordReader::collect_noted(const ByteSet& stop, unsigned char stop_a, unsigned char stop_b,
                                 ValueFacts& value, bool keep_text) {
  while (!stop[current_char_]) {
    const unsigned char* run = buffer_.data() + pos_ - 1;
    const unsigned char* end = find_stop(run + 1, stop_a, stop_b);
    const std::size_t count = static_cast<std::size_t>(end - run);
    if (keep_text && value_length_ < kMaxValueLength) {
      const std::size_t n = std::min(count, kMaxValueLength - value_length_);
      std::memcpy(value_text_.data() + value_length_, run, n);
      value_length_ += n;
    }
    const bool high = has_high_bytes(run, count);
    if (reading_.utf8 && (high || decoder_.inside_character())) {
      map_to_cp437(run, count, value);
    } else {
      // ASCII is the same text in UTF-8 and in code page 437.
      append_text(value, run, count);
    }
    value.high_bytes = value.high_bytes || high;
    pos_ += count - 1;
    next_char();
  }
}

void RecordReader::map_to_cp437(const unsigned char* run, std::size_t count, ValueFacts& value) {
  for (std::size_t i = 0; i < count; ++i) {
    decoder_.take(
        run[i],
        [&](char32_t c) {
          const int code = console::unicode_to_cp437(c);
          if (code < 0) {
            note_unmapped(value, c, {});
          } else {
            store_mapped(value, static_cast<unsigned char>(code));
          }
        },
        [&](std::string_view bytes) { note_unmapped(value, 0, bytes); });
  }
}

void RecordReader::store_mapped(ValueFacts& value, unsigned char byte) {
  if (value.kept < kMaxValueLength) value.text[value.kept++] = byte;
  ++value.length;
}

// A character without a code-page-437 form (`bytes` empty), or bytes that
// are no UTF-8: the first is noted, and each takes one "?" in the value.
void RecordReader::note_unmapped(ValueFacts& value, char32_t character, std::string_view bytes) {
  if (value.encoding == ValueFacts::Encoding::kFine) {
    if (bytes.empty()) {
      value.encoding = ValueFacts::Encoding::kNoCp437Form;
      value.character = character;
    } else {
      value.encoding = ValueFacts::Encoding::kNotUtf8;
      value.bad_size = std::min(bytes.size(), value.bad_bytes.size());
      std::memcpy(value.bad_bytes.data(), bytes.data(), value.bad_size);
    }
  }
  store_mapped(value, '?');
}

// A conversion stops at a value that has no code-page-437 form.
void RecordReader::check_mapped(std::size_t index) {
  const ValueFacts& value = values_[index];
  if (value.encoding == ValueFacts::Encoding::kFine) return;
  const std::string in_field =
      std::string(messages::kInField) + std::string(table_.fields[index].name_text());
  if (value.encoding == ValueFacts::Encoding::kNoCp437Form) {
    report_error(conversion_, messages::kNoCp437Form, code_point_text(value.character) + in_field);
  }
  if (value.encoding == ValueFacts::Encoding::kNotUtf8) {
    const std::string_view bytes(reinterpret_cast<const char*>(value.bad_bytes.data()),
                                 value.bad_size);
    report_error(conversion_, messages::kNotUtf8, hex_bytes_text(bytes) + in_field);
  }
}

}  // namespace dbconvert
