#include "console/line_scanner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

}  // namespace console
