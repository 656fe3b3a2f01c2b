// How a fuzz target's input is cut into the parts a program reads: a few
// leading bytes choose options, and a 16-bit little-endian length splits
// the rest into a first file and a second one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, or 0 when none is left.
  std::uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // The next `count` bytes, or fewer when fewer are left.
  std::string take(std::size_t count) {
    const std::string part(rest_.substr(0, count));
    rest_.remove_prefix(part.size());
    return part;
  }
  // A part preceded by its 16-bit little-endian length.
  std::string counted() {
    const std::size_t low = byte();
    const std::size_t high = byte();
    return take(low | high << 8);
  }
  std::string rest() {
    std::string part(rest_);
    rest_ = {};
    return part;
  }

 private:
  std::string_view rest_;
};

}  // namespace fuzz
