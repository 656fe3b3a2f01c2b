#include "kbdesc/tree_line.h"

#include <bit>

#include "kbread/limits.h"
#include "kbread/result_word.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kbdesc {
namespace {

#ifdef __SSE2__
// Which of sixteen bytes are blanks, a bit each (the first byte's lowest).
unsigned blank_bits(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
}

__m128i load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__m128i load8(const char* at) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
}
#endif

}  // namespace

std::size_t first_not_blank_plain(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() ? i : std::string_view::npos;
}

// A tree's lines are mostly blanks of indentation before a short word, 8
// to 32 bytes: such a line is looked at in two blocks, its first bytes and
// its last (which overlap in a shorter line), so that not a byte past the
// line is read and no loop's end is to be guessed.
std::size_t first_not_blank(std::string_view line) {
#ifdef __SSE2__
  const char* at = line.data();
  const std::size_t size = line.size();
  if (size >= 8 && size <= 16) {
    const unsigned found =
        ~blank_bits(_mm_unpacklo_epi64(load8(at), load8(at + size - 8))) & 0xFFFFu;
    if (found == 0) return std::string_view::npos;
    const auto first = static_cast<std::size_t>(std::countr_zero(found));
    return first < 8 ? first : size - 16 + first;
  }
  if (size > 16 && size <= 32) {
    const unsigned found = (~blank_bits(load16(at)) & 0xFFFFu) |
                           ((~blank_bits(load16(at + size - 16)) & 0xFFFFu) << 16);
    if (found == 0) return std::string_view::npos;
    const auto first = static_cast<std::size_t>(std::countr_zero(found));
    return first < 16 ? first : size - 32 + first;
  }
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const unsigned found = ~blank_bits(load16(at + i)) & 0xFFFFu;
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
  const std::size_t rest = first_not_blank_plain(line.substr(i));
  return rest == std::string_view::npos ? rest : i + rest;
#else
  return first_not_blank_plain(line);
#endif
}

std::size_t word_end(std::string_view text, std::size_t from) {
  while (from < text.size() && kbread::is_result_word_byte(static_cast<unsigned char>(text[from])))
    ++from;
  return from;
}

std::size_t branch_results_end_plain(std::string_view line, std::size_t indent) {
  const std::string_view text = line.substr(indent);
  std::size_t first_end = std::string_view::npos;
  for (std::size_t at = 0;;) {
    const std::size_t end = word_end(text, at);
    if (end == at || end - at > kbread::kNameLength) return std::string_view::npos;
    if (at == 0) first_end = end;
    if (end == text.size()) return first_end;
    if (text.size() - end < 4 || text[end] != ' ' || text[end + 1] != '&' || text[end + 2] != ' ')
      return std::string_view::npos;
    at = end + 3;
  }
}

std::size_t branch_results_end(std::string_view line, std::size_t indent) {
#ifdef __SSE2__
  // Mostly one word of a few bytes, tested at once in the line's last
  // eight (the text's bytes are the highest of their bits).
  const std::size_t size = line.size() - indent;
  static_assert(kbread::kNameLength >= 8);
  if (size > 0 && size <= 8 && line.size() >= 8) {
    const unsigned wanted = (0xFFu << (8 - size)) & 0xFFu;
    if ((kbread::result_word_bits(load8(line.data() + line.size() - 8)) & wanted) == wanted)
      return size;
  }
#endif
  return branch_results_end_plain(line, indent);
}

}  // namespace kbdesc
