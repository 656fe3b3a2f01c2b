// Turns the byte sequences that terminals send for keys into the key codes
// of the programs: a plain byte stands for itself; an extended key is 0
// followed by its code (see console.h).
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Code given for an extended key that has no code of its own (an unknown
// escape sequence): no program acts on it.
inline constexpr int kKeyUnknown = 255;

struct DecodedKey {
  enum class Status {
    kKey,        // a key: `first` (and `second` when first is 0), `length` bytes
    kIncomplete  // the bytes may be the start of a longer sequence
  };
  Status status = Status::kKey;
  int first = 0;
  int second = 0;
  std::size_t length = 0;
};

// Decodes the key at the start of `bytes` (not empty). A lone Esc and an
// unfinished sequence give kIncomplete; the caller waits a moment for more
// bytes and, when none come, calls again with `final` set, which takes what
// is there as a key (Esc alone is then 27).
DecodedKey decode_key(std::string_view bytes, bool final);

}  // namespace console
