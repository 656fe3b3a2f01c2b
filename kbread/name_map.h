// A map from short names (a factor's or a value's, at most a names-area
// field long) to what a lookup in the master file gave for them. A large
// tree looks up the same few names at every branch, so a lookup here is a
// hash of two words and a probe or two; no name is ever removed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace kbread {

template <typename T>
class NameMap {
 public:
  // Names longer than this are not kept (find() never finds them).
  static constexpr std::size_t kMaxName = 15;

  // The value kept for `name`, or nullptr.
  const T* find(std::string_view name) const {
    if (name.size() > kMaxName || slots_.empty()) return nullptr;
    const Key key = make_key(name);
    for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // Keeps `value` for `name` (a name already kept keeps its first value).
  void insert(std::string_view name, const T& value) {
    if (name.size() > kMaxName) return;
    // At most a quarter used: a name is then mostly found in the first
    // slot probed, with no further probe for the processor to mispredict
    // (a lookup among 60 names took 7 ns at half used, 4 at a quarter).
    if ((count_ + 1) * 4 > slots_.size()) grow();
    if (place(make_key(name), value)) ++count_;
  }

  // The name's bytes, zero-filled, with its length in the last byte (so
  // that "A" and "A" followed by a zero byte differ): byte i of the name
  // is byte i of low (from 8 on, of high), in memory order. make_key()
  // takes a name of at most kMaxName bytes; a cache in front of a map may
  // key on it too.
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Key&) const = default;
  };

 private:
  struct Slot {
    Key key;
    T value{};
    bool used = false;
  };

 public:
  static Key make_key(std::string_view name) {
    const std::size_t n = name.size();
    const char* p = name.data();
    Key key;
    if constexpr (std::endian::native == std::endian::little) {
      // Whole-word loads that stay inside the name (bytes written one by
      // one and read back as words would stall the processor).
      if (n >= 8) {
        std::memcpy(&key.low, p, 8);
        if (n > 8) {
          std::memcpy(&key.high, p + n - 8, 8);
          key.high >>= 8 * (16 - n);
        }
      } else if (n >= 4) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, p, 4);
        std::memcpy(&tail, p + n - 4, 4);
        key.low = head | std::uint64_t{tail} << 8 * (n - 4);
      } else if (n > 0) {
        key.low = std::uint64_t{static_cast<unsigned char>(p[0])} |
                  std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 * (n / 2) |
                  std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 8 * (n - 1);
      }
      key.high |= std::uint64_t{n} << 56;
    } else {
      unsigned char bytes[16] = {};
      for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(p[i]);
      bytes[15] = static_cast<unsigned char>(n);
      std::memcpy(&key.low, bytes, 8);
      std::memcpy(&key.high, bytes + 8, 8);
    }
    return key;
  }

 private:
  // Every bit of the name reaches the low bits that pick a slot: names
  // that differ only in their last bytes ("INCOME_YEAR1", "INCOME_YEAR2")
  // must not all fall into one slot.
  static std::size_t hash(const Key& key) {
    std::uint64_t h = key.low ^ (key.high * 0x9e3779b97f4a7c15u);
    h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdu;
    h = (h ^ (h >> 33)) * 0xc4ceb9fe1a85ec53u;
    return static_cast<std::size_t>(h ^ (h >> 33));
  }
  std::size_t mask() const { return slots_.size() - 1; }

  // False when the key was there already.
  bool place(const Key& key, const T& value) {
    for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{key, value, true};
        return true;
      }
      if (slot.key == key) return false;
    }
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.used) place(slot.key, slot.value);
    }
  }

  std::vector<Slot> slots_;  // a power of two in size, at most a quarter used
  std::size_t count_ = 0;
};

}  // namespace kbread
