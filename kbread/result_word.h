// The words of a rule file's result lines: which bytes a result word is
// made of, and the last word of a line, which the translators take as a
// result value. The byte table is the one rule: every test of a word's
// bytes (the SSE one below, kbbuild's checks of a description's results)
// is built from it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kbread {

// Bytes first to last, both included.
struct ByteRange {
  unsigned char first;
  unsigned char last;
};

// A result word's bytes: letters, digits, "_" and "#".
inline constexpr ByteRange kResultWordBytes[] = {
    {'0', '9'}, {'A', 'Z'}, {'a', 'z'}, {'_', '_'}, {'#', '#'}};

inline constexpr std::array<bool, 256> kResultWordTable = [] {
  std::array<bool, 256> table{};
  for (const ByteRange range : kResultWordBytes) {
    for (unsigned c = range.first; c <= range.last; ++c) table[c] = true;
  }
  return table;
}();

constexpr bool is_result_word_byte(unsigned char c) {
  return kResultWordTable[c];
}

#ifdef __SSE2__
// Which of sixteen bytes are of a result word, a bit each (bit i for byte
// i), tested range by range of kResultWordBytes.
[[gnu::always_inline]] inline unsigned result_word_bits(__m128i bytes) {
  __m128i found = _mm_setzero_si128();
  for (const ByteRange range : kResultWordBytes) {
    // A byte in the range: moved down so that the range's first byte is
    // the lowest signed one, it compares below the range's size.
    const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - range.first)));
    const __m128i inside = _mm_cmplt_epi8(
        moved, _mm_set1_epi8(static_cast<char>(-128 + range.last - range.first + 1)));
    found = _mm_or_si128(found, inside);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
#endif

// The last word of a line, trailing blanks passed over: its result-word
// bytes, cut to a name's length (12); empty when the line ends in anything
// else. A view into the line. last_word() looks at the line's last 16
// bytes at once where it can; last_word_plain() is the same search a byte
// at a time, which the fast one must always agree with.
std::string_view last_word(std::string_view line);
std::string_view last_word_plain(std::string_view line);

}  // namespace kbread
