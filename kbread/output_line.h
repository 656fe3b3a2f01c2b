// Writing generated source: a line is written as its pieces, one call per
// line, straight into the output's buffer. A large tree makes millions of
// such lines.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "console/copy_bytes.h"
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

// Margins are copied in whole steps of blanks from here.
inline constexpr std::size_t kBlankStep = 32;
inline constexpr char kBlankRun[kBlankStep + 1] = "                                ";
static_assert(std::string_view(kBlankRun).size() == kBlankStep);

inline std::size_t piece_size(Blanks margin) {
  return margin.count;
}
inline std::size_t piece_size(std::string_view text) {
  return text.size();
}
template <std::size_t N>
std::size_t piece_size(const char (&)[N]) {
  return N - 1;
}

// A string literal's length is known without counting.
template <std::size_t N>
void put(char*& at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  at += N - 1;
}
// What a margin writes past its end is the writer's slack, written over
// by what follows.
inline void put(char*& at, Blanks margin) {
  for (std::size_t i = 0; i < margin.count; i += kBlankStep)
    std::memcpy(at + i, kBlankRun, kBlankStep);
  at += margin.count;
}
inline void put(char*& at, std::string_view text) {
  console::copy_bytes(at, text.data(), text.size());
  at += text.size();
}

}  // namespace detail

// Writes a piece of a line: a string literal, a margin, a string or a view.
inline void write_piece(console::LineWriter& out, std::string_view text) {
  out.write(text);
}
inline void write_piece(console::LineWriter& out, Blanks margin) {
  for (std::size_t left = margin.count; left > 0;) {
    const std::size_t step = left < detail::kBlankStep ? left : detail::kBlankStep;
    out.write(std::string_view(detail::kBlankRun, step));
    left -= step;
  }
}

// A threshold as C's "%.2f" writes it: 30 gives 30.00.
inline std::string threshold_text(double threshold) {
  char text[400];  // the largest double has 309 digits before the point
  const auto written =
      std::to_chars(text, text + sizeof text, threshold, std::chars_format::fixed, 2);
  return std::string(text, written.ptr);
}

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(console::LineWriter& out, const Pieces&... pieces) {
  static_assert(detail::kBlankStep <= console::LineWriter::kSlack);
  const std::size_t size = (detail::piece_size(pieces) + ... + 2);
  char* at = out.room(size);
  if (at == nullptr) {
    (write_piece(out, pieces), ...);
    out.end_line();
    return;
  }
  (detail::put(at, pieces), ...);
  detail::put(at, "\r\n");
  out.commit(at);
}

}  // namespace kbread
