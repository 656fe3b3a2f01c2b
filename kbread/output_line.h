// Writing generated source: a line is written as its pieces, one call per
// line, straight into the output's buffer. A large tree makes millions of
// such lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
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

// One piece of a generated line: a string literal (its length known when
// the program is built; nothing else passes for one), a text, or a margin.
class Piece {
 public:
  template <std::size_t N>
  consteval Piece(const char (&literal)[N]) : text_(literal), size_(N - 1) {
    if (literal[N - 1] != '\0') throw "a literal ends with its zero byte";
  }
  Piece(std::string_view text) : text_(text.data()), size_(text.size()) {}
  Piece(const std::string& text) : text_(text.data()), size_(text.size()) {}
  Piece(Blanks margin) : size_(margin.count) {}

  // The piece's characters; nullptr for a margin.
  const char* text() const { return text_; }
  std::size_t size() const { return size_; }

 private:
  const char* text_ = nullptr;
  std::size_t size_;
};

namespace detail {

// Most pieces are a few bytes to a few dozen: they are stored in blocks,
// the last one overlapping the one before, so that no call is made for
// them and nothing is written past a piece's end.
inline constexpr std::size_t kBlock = 16;
inline constexpr char kBlankRun[kBlock + 1] = "                ";

// n bytes, W <= n <= 2 W: a block at each end, both read before written.
template <std::size_t W>
void put_ends(char* to, const char* from, std::size_t n) {
  char ends[2][W];
  std::memcpy(ends[0], from, W);
  std::memcpy(ends[1], from + n - W, W);
  std::memcpy(to, ends[0], W);
  std::memcpy(to + n - W, ends[1], W);
}

inline void put_short(char* to, const char* from, std::size_t n) {
  if (n >= 8) return put_ends<8>(to, from, n);
  if (n >= 4) return put_ends<4>(to, from, n);
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

inline void put(char*& at, const Piece& piece) {
  const std::size_t n = piece.size();
  if (piece.text() != nullptr) {
    if (n > kBlock) {
      std::memcpy(at, piece.text(), n);
    } else {
      put_short(at, piece.text(), n);
    }
  } else if (n >= kBlock) {
    for (std::size_t i = 0; i + kBlock <= n; i += kBlock) std::memcpy(at + i, kBlankRun, kBlock);
    std::memcpy(at + n - kBlock, kBlankRun, kBlock);
  } else {
    put_short(at, kBlankRun, n);
  }
  at += n;
}

// Pieces larger than the buffer can hold at once, one by one.
void write_one_by_one(console::LineWriter& out, std::initializer_list<Piece> pieces);

inline std::size_t size_of(std::initializer_list<Piece> pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) size += piece.size();
  return size;
}

}  // namespace detail

// Writes the pieces and ends the line.
inline void write_line(console::LineWriter& out, std::initializer_list<Piece> pieces = {}) {
  char* at = out.room(detail::size_of(pieces) + 2);
  if (at == nullptr) {
    detail::write_one_by_one(out, pieces);
    out.end_line();
    return;
  }
  for (const Piece& piece : pieces) detail::put(at, piece);
  detail::put(at, "\r\n");
  out.commit(at);
}

// Writes the pieces without ending the line.
inline void write_pieces(console::LineWriter& out, std::initializer_list<Piece> pieces) {
  char* at = out.room(detail::size_of(pieces));
  if (at == nullptr) return detail::write_one_by_one(out, pieces);
  for (const Piece& piece : pieces) detail::put(at, piece);
  out.commit(at);
}

}  // namespace kbread
