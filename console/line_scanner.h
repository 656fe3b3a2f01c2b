// The line-end rule of every text the programs read, as pure functions over
// a range of bytes: a line ends at a carriage return, at CR LF (one line
// end), or at a lone line feed; a byte 26 ends the text. The readers of
// files (text_file_reader.cpp) and of pipes (helpview) keep only their
// buffers and positions; what ends a line is decided here.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <bit>
#include <cstddef>
#include <cstdint>

namespace console {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;
inline constexpr char kEndOfFile = 26;

constexpr bool is_line_end(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfFile;
}

// The first byte of data[from, size) that ends a line (CR, LF or byte 26),
// or `size` when none does. 64 bytes are looked at in one step where the
// processor has the instructions for it; find_line_end_plain() is the same
// search a byte at a time, which the fast one must always agree with.
std::size_t find_line_end(const char* data, std::size_t from, std::size_t size);
std::size_t find_line_end_plain(const char* data, std::size_t from, std::size_t size);

#ifdef __SSE2__
// The line ends of the 64 bytes at `at`, as bits of a mask.
inline std::uint64_t whole_block_line_ends(const char* at) {
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i lf = _mm_set1_epi8(kLineFeed);
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  const auto ends = [&](const char* bytes) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i end =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                     _mm_cmpeq_epi8(chunk, eof));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(end)));
  };
  return ends(at) | ends(at + 16) << 16 | ends(at + 32) << 32 | ends(at + 48) << 48;
}
#endif

// find_line_end() for a reader that asks for one line end after another in
// the same bytes: the line ends of a 64-byte block are found once, as a
// mask of one bit a byte, and each call takes the next one from it, going
// on to the next block only when the mask holds no more. Blocks begin at
// `origin` and every 64 bytes after it. find() gives what
// find_line_end(data, from, size) gives, for any from >= origin and
// from <= size, as long as data[origin, size) is the same since the last
// reset().
class LineEnds {
 public:
  void reset(std::size_t origin = 0) {
    origin_ = origin;
    // No block is held: from - block_ is at least 64 for every from >=
    // origin, in unsigned arithmetic, where origin - 64 may wrap around.
    block_ = origin - kBlock;
    mask_ = 0;
  }
  std::size_t find(const char* data, std::size_t from, std::size_t size) {
    // `offset` wraps around to a large number for a from before the held
    // block, which is then not used.
    const std::size_t offset = from - block_;
    if (offset < kBlock) {
      const std::uint64_t rest = mask_ >> offset;
      if (rest != 0) return from + static_cast<std::size_t>(std::countr_zero(rest));
#ifdef __SSE2__
      // Most often the next line end lies in the next block, which is
      // whole in the range.
      const std::size_t next = block_ + kBlock;
      if (next + kBlock <= size) {
        block_ = next;
        mask_ = whole_block_line_ends(data + next);
        if (mask_ != 0) return next + static_cast<std::size_t>(std::countr_zero(mask_));
        // No line end from `from` to the end of this block.
        from = next;
      }
#endif
    }
    return find_in_blocks(data, from, size);
  }

 private:
  static constexpr std::size_t kBlock = 64;
  // The first line end at or after `from` in the blocks after the held
  // one (from lies in it, past its last line end) or, for a from outside
  // it, in from's block and those after it.
  std::size_t find_in_blocks(const char* data, std::size_t from, std::size_t size);

  std::size_t origin_ = 0;
  std::size_t block_ = 0 - kBlock;  // offset of the block held in mask_
  // Bit b: data[block_ + b] ends a line (none past `size`).
  std::uint64_t mask_ = 0;
};

// LineEnds' plain form, which it must always agree with: each call
// searches a byte at a time.
class LineEndsPlain {
 public:
  void reset(std::size_t = 0) {}
  std::size_t find(const char* data, std::size_t from, std::size_t size) {
    return find_line_end_plain(data, from, size);
  }
};

// Where the text goes on after the line end at data[end] (end < size).
struct AfterLineEnd {
  // The first byte of the next line: past a CR, CR LF or LF. A byte 26
  // stays where it is (the text ends there).
  std::size_t next;
  // A byte 26: no line follows.
  bool ended;
  // A CR that is the range's last byte: a LF that begins the bytes after
  // the range belongs to it, and is to be stepped over too.
  bool line_feed_may_follow;
};
constexpr AfterLineEnd after_line_end(const char* data, std::size_t end, std::size_t size) {
  if (data[end] == kEndOfFile) return {end, true, false};
  if (data[end] != kCarriageReturn) return {end + 1, false, false};
  if (end + 1 == size) return {end + 1, false, true};
  return {end + (data[end + 1] == kLineFeed ? 2 : 1), false, false};
}

}  // namespace console
