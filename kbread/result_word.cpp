#include "kbread/result_word.h"

#include <algorithm>
#include <bit>

#include "kbread/limits.h"

namespace kbread {

std::string_view last_word_plain(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && line[end - 1] == ' ') --end;
  std::size_t begin = end;
  while (begin > 0 && is_result_word_byte(static_cast<unsigned char>(line[begin - 1]))) --begin;
  return line.substr(begin, std::min(end - begin, kNameLength));
}

std::string_view last_word(std::string_view line) {
#ifdef __SSE2__
  // Mostly the word ends a line of 16 bytes or more and is shorter than
  // them: it is found among the last 16 bytes at once.
  if (line.size() >= 16) {
    const char* last16 = line.data() + line.size() - 16;
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last16));
    const auto filled =
        static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(c, _mm_set1_epi8(' '))) & 0xFFFF);
    if (filled != 0) {
      const auto end = static_cast<unsigned>(std::bit_width(filled));  // past the last byte
      const unsigned other = ~result_word_bits(c) & ((1u << end) - 1);
      if (other != 0) {
        const auto begin = static_cast<unsigned>(std::bit_width(other));
        return std::string_view(last16 + begin, std::min<std::size_t>(end - begin, kNameLength));
      }
    }
  }
#endif
  return last_word_plain(line);
}

}  // namespace kbread
