#include "console/line_scanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>

namespace console {

std::size_t find_line_end_plain(const char* data, std::size_t from, std::size_t size) {
  std::size_t i = from;
  while (i < size && !is_line_end(data[i])) ++i;
  return i;
}

std::size_t find_line_end(const char* data, std::size_t from, std::size_t size) {
  std::size_t i = from;
#ifdef __SSE2__
  // A byte of 26 or less (in text mostly a line's end, else a tab or
  // another control byte, which is passed over) is looked for in 64 bytes
  // at once: the unsigned minimum with 26 equals the byte just for those.
  const __m128i highest = _mm_set1_epi8(kEndOfFile);
  const auto low_bits = [&](const char* at) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(chunk, highest), chunk);
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(low)));
  };
  // `size - i` cannot wrap: i <= size throughout.
  for (; size - i >= 64; i += 64) {
    const char* at = data + i;
    std::uint64_t found =
        low_bits(at) | low_bits(at + 16) << 16 | low_bits(at + 32) << 32 | low_bits(at + 48) << 48;
    for (; found != 0; found &= found - 1) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(found));
      if (is_line_end(at[bit])) return i + bit;
    }
  }
#endif
  return find_line_end_plain(data, i, size);
}

namespace {

// The line ends of data[block, block + 64), as bits of a mask; none past
// `size`.
std::uint64_t line_end_mask(const char* data, std::size_t block, std::size_t size) {
  const char* at = data + block;
#ifdef __SSE2__
  if (size - block >= 64) return whole_block_line_ends(at);
#endif
  const std::size_t n = std::min<std::size_t>(size - block, 64);
  std::uint64_t mask = 0;
  for (std::size_t b = 0; b < n; ++b) {
    if (is_line_end(at[b])) mask |= std::uint64_t{1} << b;
  }
  return mask;
}

}  // namespace

std::size_t LineEnds::find_in_blocks(const char* data, std::size_t from, std::size_t size) {
  std::size_t block = from - block_ < kBlock ? block_ + kBlock : from - (from - origin_) % kBlock;
  for (; block < size; block += kBlock) {
    block_ = block;
    mask_ = line_end_mask(data, block, size);
    const std::size_t start = from > block ? from - block : 0;
    const std::uint64_t rest = mask_ >> start;
    if (rest != 0) return block + start + static_cast<std::size_t>(std::countr_zero(rest));
  }
  return size;
}

}  // namespace console
