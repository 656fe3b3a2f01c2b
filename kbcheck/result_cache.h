// The numbers of the result values that leaves conclude, by the word that
// names them, each in one place picked by the word's bytes (as two words,
// the key of kbread::NameMap): a large tree concludes the same few dozen
// values at a million leaves, and a look here is a multiply and a compare
// of two words, without the map's mixing of the key and its probes. The
// map stays behind the cache for a word whose place another word took.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kbread/limits.h"
#include "kbread/name_map.h"

namespace kbcheck {

class ResultCache {
 public:
  // The number kept for `word`, or nullptr.
  const int* find(std::string_view word) const {
    if (word.size() > kbread::kNameLength) return nullptr;
    const Key key = kbread::NameMap<int>::make_key(word);
    const Entry& e = entries_[slot(key)];
    if (!(e.key == key)) return nullptr;
    return &e.number;
  }
  // Keeps `number` for `word` in place of the word that held its place;
  // a word longer than a name is not kept.
  void keep(std::string_view word, int number) {
    if (word.size() > kbread::kNameLength) return;
    const Key key = kbread::NameMap<int>::make_key(word);
    Entry& e = entries_[slot(key)];
    e.key = key;
    e.number = number;
  }

 private:
  using Key = kbread::NameMap<int>::Key;
  static constexpr std::size_t kSlots = 256;
  struct Entry {
    Key key{0, ~std::uint64_t{0}};  // no word has this length byte
    int number = 0;
  };
  static std::size_t slot(const Key& key) {
    return static_cast<std::size_t>(((key.low ^ key.high) * 0x9e3779b97f4a7c15u) >> 56);
  }
  std::array<Entry, kSlots> entries_{};
};

}  // namespace kbcheck
