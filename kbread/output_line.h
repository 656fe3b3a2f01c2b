// Writing generated source: a line is written as its pieces, one call per
// line, straight into the output's buffer. A large tree makes millions of
// such lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/text_file.h"

namespace kbread {

// A margin of `count` blanks.
struct Blanks {
  std::size_t count;
};
inline Blanks blanks(std::size_t count) {
  return Blanks{count};
}

// A piece of a line is a margin or a text. A string literal is a text
// whose length the compiler knows; any other characters are taken up to
// the view's end (a char array as a C string, up to its first zero byte).
namespace detail {

inline std::size_t piece_size(Blanks margin) {
  return margin.count;
}
inline std::size_t piece_size(std::string_view text) {
  return text.size();
}

// Each piece writes exactly its own bytes at `at` and moves past them.
// Margins are mostly a few dozen blanks: stored in blocks of a constant
// run, the last block overlapping the one before, so that no call is made
// and nothing is written past the margin's end.
inline constexpr std::size_t kBlankBlock = 16;
inline constexpr char kBlankRun[kBlankBlock + 1] = "                ";
inline void put(char*& at, Blanks margin) {
  const std::size_t n = margin.count;
  if (n >= kBlankBlock) {
    for (std::size_t i = 0; i + kBlankBlock <= n; i += kBlankBlock) {
      std::memcpy(at + i, kBlankRun, kBlankBlock);
    }
    std::memcpy(at + n - kBlankBlock, kBlankRun, kBlankBlock);
  } else if (n >= 8) {
    std::memcpy(at, kBlankRun, 8);
    std::memcpy(at + n - 8, kBlankRun, 8);
  } else if (n >= 4) {
    std::memcpy(at, kBlankRun, 4);
    std::memcpy(at + n - 4, kBlankRun, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) at[i] = ' ';
  }
  at += n;
}
inline void put(char*& at, std::string_view text) {
  console::copy_bytes(at, text.data(), text.size());
  at += text.size();
}

// A margin wider than the writer's buffer goes in steps of this many.
inline constexpr std::size_t kMarginStep = 4096;

}  // namespace detail

// Writes a piece of a line without ending it.
inline void write_piece(console::LineWriter& out, std::string_view text) {
  out.write(text);
}
inline void write_piece(console::LineWriter& out, Blanks margin) {
  for (std::size_t left = margin.count; left > 0;) {
    const std::size_t step = left < detail::kMarginStep ? left : detail::kMarginStep;
    char* at = out.room(step);
    detail::put(at, Blanks{step});
    out.commit(at);
    left -= step;
  }
}

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(console::LineWriter& out, const Pieces&... pieces) {
  const std::size_t size = (detail::piece_size(pieces) + ... + 2);
  char* at = out.room(size);
  if (at == nullptr) {
    // Larger than the buffer can hold at once.
    (write_piece(out, pieces), ...);
    out.end_line();
    return;
  }
  (detail::put(at, pieces), ...);
  detail::put(at, "\r\n");
  out.commit(at);
}

}  // namespace kbread
