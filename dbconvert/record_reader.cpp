#include "dbconvert/record_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

}  // namespace

RecordReader::RecordReader(Conversion& conversion, AsciiFile& file, InputForm form,
                           const FieldTable& table, std::size_t block_size)
    : conversion_(conversion),
      file_(file),
      form_(form),
      table_(table),
      extra_separator_(form == InputForm::kCommaDelimited ? kComma : kBlank),
      record_length_(static_cast<std::size_t>(table.record_length)),
      block_size_(std::max<std::size_t>(1, block_size)),
      buffer_(block_size_ + 1 + kCopyStep, 0) {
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
  return size_ > 0;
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
  unsigned char* field = image_.data() + 1;
  const int count = table_.field_count;
  for (int i = 0; i < count; ++i) {
    const std::size_t width = table_.fields[static_cast<std::size_t>(i)].width;
    while (skip_[current_char_]) next_char();
    // Most values are unquoted and end inside the buffer: they are taken
    // here at once, with the same result as read_value.
    if (starts_plain_value_[current_char_]) {
      const unsigned char* run = buffer_.data() + pos_ - 1;
      const unsigned char* end = find_stop(run + 1, kComma, extra_separator_);
      if (end != buffer_.data() + size_) {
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
    read_value(width, field);
    const std::size_t kept = std::min(value_length_, width);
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
  if (take_bytes(image_.data() + 1, widths) < widths || nothing_left) {
    data_ended_ = true;
    return;
  }
  if (byte_available() && buffer_[pos_] == kLineFeed) {
    ++pos_;
  } else {
    take_bytes(image_.data() + 1 + widths, 2);
  }
}

}  // namespace dbconvert
