// The result factor's values, the conclusions a leaf may give. A large
// tree looks a word up at every leaf: each value is kept as 16 bytes (its
// bytes, zeros, its length last) in an open-addressed table of a few
// times as many slots as a factor has values (an empty slot all zeros), so
// that a lookup is a hash of two words and mostly one comparison.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "kbread/limits.h"

namespace kbdesc {

// A word of 1 to kNameLength bytes as two 64-bit words: its bytes, zeros,
// its length in the last byte.
struct ConclusionKey {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  bool operator==(const ConclusionKey&) const = default;
};
static_assert(kbread::kNameLength < sizeof(ConclusionKey));

// The key through a buffer of 16 bytes.
inline ConclusionKey conclusion_key_plain(std::string_view word) {
  unsigned char bytes[sizeof(ConclusionKey)] = {};
  std::memcpy(bytes, word.data(), word.size());
  bytes[sizeof(ConclusionKey) - 1] = static_cast<unsigned char>(word.size());
  ConclusionKey key;
  std::memcpy(&key.low, bytes, 8);
  std::memcpy(&key.high, bytes + 8, 8);
  return key;
}

namespace detail {

template <typename T>
[[gnu::always_inline]] inline std::uint64_t load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace detail

// The same key from loads of the word's own bytes (two that may overlap),
// not through memory: the plain form's byte stores followed by a wider
// load stall the lookup. Little-endian only; elsewhere the plain form.
[[gnu::always_inline]] inline ConclusionKey conclusion_key(std::string_view word) {
  if constexpr (std::endian::native != std::endian::little) {
    return conclusion_key_plain(word);
  } else {
    const char* p = word.data();
    const std::size_t n = word.size();
    const std::uint64_t length = static_cast<std::uint64_t>(n) << 56;
    if (n >= 8) {
      // Bytes 8 to n - 1: the top n - 8 bytes of the 8 that end the word.
      const std::uint64_t tail =
          n == 8 ? 0 : detail::load<std::uint64_t>(p + n - 8) >> ((16 - n) * 8);
      return {detail::load<std::uint64_t>(p), tail | length};
    }
    std::uint64_t low = 0;
    if (n >= 4) {
      low = detail::load<std::uint32_t>(p) | detail::load<std::uint32_t>(p + n - 4)
                                                 << ((n - 4) * 8);
    } else {
      for (std::size_t i = 0; i < n; ++i)
        low |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (i * 8);
    }
    return {low, length};
  }
}

class Conclusions {
 public:
  void add(std::string_view value) {
    if (value.empty() || value.size() > kbread::kNameLength) return;
    const ConclusionKey key = conclusion_key(value);
    std::size_t at = slot(key);
    while (!(keys_[at] == ConclusionKey{}) && !(keys_[at] == key)) at = (at + 1) & (kSlots - 1);
    keys_[at] = key;
  }
  [[gnu::always_inline]] bool contains(std::string_view word) const {
    if (word.empty() || word.size() > kbread::kNameLength) return false;
    const ConclusionKey key = conclusion_key(word);
    for (std::size_t at = slot(key);; at = (at + 1) & (kSlots - 1)) {
      if (keys_[at] == key) return true;
      if (keys_[at] == ConclusionKey{}) return false;  // no key is all zeros: its length is not
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // four times the most values a factor has
  static_assert(kSlots >= 4 * kbread::kMaxValues);
  static std::size_t slot(const ConclusionKey& key) {
    const std::uint64_t mixed = (key.low * 0x9E3779B97F4A7C15u) ^ (key.high * 0xC2B2AE3D27D4EB4Fu);
    return static_cast<std::size_t>(mixed >> 54);  // the top 10 bits: kSlots
  }
  std::vector<ConclusionKey> keys_ = std::vector<ConclusionKey>(kSlots);
};

}  // namespace kbdesc
