// Writing generated source: a line is written as its pieces, one call per
// line, straight into the output's buffer. A large tree makes millions of
// such lines.
#pragma once

#include <cstddef>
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

[[gnu::always_inline]] inline void put(console::LineWriter::Filler& to, const Piece& piece) {
  if (piece.text() != nullptr) return to.put(piece.text(), piece.size());
  for (std::size_t left = piece.size(); left > 0;) {
    const std::size_t step = left < kBlankRunSize ? left : kBlankRunSize;
    to.put(kBlankRun, step);
    left -= step;
  }
}

// The line end: mostly CR LF, copied then as two bytes whose count is
// known here rather than as a text of any size.
[[gnu::always_inline]] inline void put_line_end(console::LineWriter::Filler& to,
                                                std::string_view end) {
  if (end.size() == 2) return to.put(end.data(), 2);
  to.put(end);
}

// Pieces larger than the buffer can hold at once, one by one.
void write_one_by_one(console::LineWriter& out, std::initializer_list<Piece> pieces);

// What fills the reservation of a line: the pieces, then the line end
// (none when the line is not ended). In an optimised build its call is in
// line, loops unrolled, so that each piece is put with its size as known
// where the line is written. An unoptimised build (the sanitizers') calls
// it: in line there, every copy's locals would stay in the frame of the
// function that writes the line, and a tree nested as deep as the reader
// allows would exhaust the stack.
#ifdef __OPTIMIZE__
#define KBREAD_LINE_FILL_IN_LINE [[gnu::always_inline]]
#else
#define KBREAD_LINE_FILL_IN_LINE
#endif
struct LineFill {
  std::initializer_list<Piece> pieces;
  std::string_view end;
  KBREAD_LINE_FILL_IN_LINE void operator()(console::LineWriter::Filler& to) const {
#pragma GCC unroll 16
    for (const Piece& piece : pieces) put(to, piece);
    put_line_end(to, end);
  }
};
#undef KBREAD_LINE_FILL_IN_LINE

[[gnu::always_inline]] inline std::size_t size_of(std::initializer_list<Piece> pieces) {
  std::size_t size = 0;
#pragma GCC unroll 16
  for (const Piece& piece : pieces) size += piece.size();
  return size;
}

}  // namespace detail

// Copies n bytes to `at` and moves it past them (console::copy_bytes).
[[gnu::always_inline]] inline void put_bytes(char*& at, const char* from, std::size_t n) {
  console::copy_bytes(at, from, n);
  at += n;
}

// Writes the pieces and ends the line. Always in line: the pieces, the
// lengths of the literals among them and so the copies are then known
// where the line is written.
[[gnu::always_inline]] inline void write_line(console::LineWriter& out,
                                              std::initializer_list<Piece> pieces = {}) {
  const std::string_view end = out.line_end();
  if (!out.fill_reserved(detail::size_of(pieces) + end.size(), detail::LineFill{pieces, end})) {
    detail::write_one_by_one(out, pieces);
    out.end_line();
  }
}

// Writes the pieces without ending the line.
[[gnu::always_inline]] inline void write_pieces(console::LineWriter& out,
                                                std::initializer_list<Piece> pieces) {
  if (!out.fill_reserved(detail::size_of(pieces), detail::LineFill{pieces, {}})) {
    detail::write_one_by_one(out, pieces);
  }
}

}  // namespace kbread
