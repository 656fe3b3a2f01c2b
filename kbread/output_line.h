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

namespace detail {

// Margins up to this wide are copied from a run of blanks like any text.
inline constexpr std::size_t kBlankRunSize = 160;
inline constexpr char kBlankRun[kBlankRunSize + 1] =
    "                                                                                "
    "                                                                                ";
static_assert(std::string_view(kBlankRun).size() == kBlankRunSize);

}  // namespace detail

// One piece of a generated line: a string literal (its length known when
// the program is built; nothing else passes for one), a text, or a margin.
class Piece {
 public:
  // Only a constant whose one zero byte is its last passes for a literal:
  // an array that holds a shorter text (a name field) is refused when the
  // program is built.
  template <std::size_t N>
  consteval Piece(const char (&literal)[N]) : text_(literal), size_(N - 1) {
    if (literal[N - 1] != '\0') throw "a literal ends with its zero byte";
    for (std::size_t i = 0; i + 1 < N; ++i) {
      if (literal[i] == '\0') throw "a literal holds no zero byte before its end";
    }
  }
  Piece(std::string_view text) : text_(text.data()), size_(text.size()) {}
  Piece(const std::string& text) : text_(text.data()), size_(text.size()) {}
  Piece(Blanks margin)
      : text_(margin.count <= detail::kBlankRunSize ? detail::kBlankRun : nullptr),
        size_(margin.count) {}

  // The piece's characters; nullptr for a margin wider than the run of
  // blanks, which is written in steps.
  const char* text() const { return text_; }
  std::size_t size() const { return size_; }

 private:
  const char* text_;
  std::size_t size_;
};

namespace detail {

// n bytes, W <= n <= 2 W: a block at each end, both read before written,
// so that no call is made for the short pieces that most are and nothing
// is written past a piece's end.
template <std::size_t W>
void put_ends(char* to, const char* from, std::size_t n) {
  char ends[2][W];
  std::memcpy(ends[0], from, W);
  std::memcpy(ends[1], from + n - W, W);
  std::memcpy(to, ends[0], W);
  std::memcpy(to + n - W, ends[1], W);
}

[[gnu::always_inline]] inline void put(char*& at, const char* from, std::size_t n) {
  if (n > 64) {
    std::memcpy(at, from, n);
  } else if (n > 32) {
    put_ends<32>(at, from, n);
  } else if (n >= 16) {
    put_ends<16>(at, from, n);
  } else if (n >= 8) {
    put_ends<8>(at, from, n);
  } else if (n >= 4) {
    put_ends<4>(at, from, n);
  } else if (n > 0) {
    // One to three bytes: the first, the middle and the last, without a
    // loop whose end a processor mispredicts when the sizes vary.
    const char first = from[0];
    const char middle = from[n / 2];
    const char last = from[n - 1];
    at[0] = first;
    at[n / 2] = middle;
    at[n - 1] = last;
  }
  at += n;
}

[[gnu::always_inline]] inline void put(char*& at, const Piece& piece) {
  if (piece.text() != nullptr) return put(at, piece.text(), piece.size());
  for (std::size_t left = piece.size(); left > 0;) {
    const std::size_t step = left < kBlankRunSize ? left : kBlankRunSize;
    put(at, kBlankRun, step);
    left -= step;
  }
}

// Pieces larger than the buffer can hold at once, one by one.
void write_one_by_one(console::LineWriter& out, std::initializer_list<Piece> pieces);

[[gnu::always_inline]] inline std::size_t size_of(std::initializer_list<Piece> pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) size += piece.size();
  return size;
}

}  // namespace detail

// Copies n bytes to `at` and moves it past them: a short piece in blocks
// of fixed sizes that meet or overlap, without a call.
[[gnu::always_inline]] inline void put_bytes(char*& at, const char* from, std::size_t n) {
  detail::put(at, from, n);
}

// Writes the pieces and ends the line. Always in line: the pieces, the
// lengths of the literals among them and so the copies are then known
// where the line is written.
[[gnu::always_inline]] inline void write_line(console::LineWriter& out,
                                              std::initializer_list<Piece> pieces = {}) {
  const std::string_view end = out.line_end();
  char* at = out.room(detail::size_of(pieces) + end.size());
  if (at == nullptr) {
    detail::write_one_by_one(out, pieces);
    out.end_line();
    return;
  }
  for (const Piece& piece : pieces) detail::put(at, piece);
  detail::put(at, end.data(), end.size());
  out.commit(at);
}

// Writes the pieces without ending the line.
[[gnu::always_inline]] inline void write_pieces(console::LineWriter& out,
                                                std::initializer_list<Piece> pieces) {
  char* at = out.room(detail::size_of(pieces));
  if (at == nullptr) return detail::write_one_by_one(out, pieces);
  for (const Piece& piece : pieces) detail::put(at, piece);
  out.commit(at);
}

}  // namespace kbread
