// The numbers of the result values that leaves conclude, by the word that
// names them, kept where the word's length and last two bytes point: a
// large tree concludes the same few dozen values at a million leaves, and a
// look here is a few loads and a compare of the word's bytes, cheaper than
// a hash of its words (kbread::NameMap, which stays behind it for a word
// whose place another word holds).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kbread/limits.h"

namespace kbcheck {

class ResultCache {
 public:
  // The number kept for `word`, or nullptr.
  const int* find(std::string_view word) const {
    if (word.size() > kbread::kNameLength) return nullptr;
    const Entry& e = entries_[slot(word)];
    if (e.size != word.size()) return nullptr;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (e.bytes[i] != word[i]) return nullptr;
    }
    return &e.number;
  }
  // Keeps `number` for `word` in place of the word that held its place;
  // a word longer than a name is not kept.
  void keep(std::string_view word, int number) {
    if (word.size() > kbread::kNameLength) return;
    Entry& e = entries_[slot(word)];
    e.size = static_cast<std::uint8_t>(word.size());
    word.copy(e.bytes, word.size());
    e.number = number;
  }

 private:
  static constexpr std::size_t kSlots = 256;
  struct Entry {
    std::uint8_t size = 0xFF;  // no word
    char bytes[kbread::kNameLength] = {};
    int number = 0;
  };
  static std::size_t slot(std::string_view word) {
    const std::size_t n = word.size();
    const std::size_t last = n > 0 ? static_cast<unsigned char>(word[n - 1]) : 0;
    const std::size_t before = n > 1 ? static_cast<unsigned char>(word[n - 2]) : 0;
    return (last * 31 + before * 7 + n) % kSlots;
  }
  std::array<Entry, kSlots> entries_{};
};

}  // namespace kbcheck
