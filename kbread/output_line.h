// Writing generated source: a line is written as its pieces, one call per
// line, straight into the output's buffer, and the margins are views of one
// run of blanks. A large tree makes millions of such lines.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "console/text_file.h"

namespace kbread {

// A margin of `count` blanks (for any margin the nesting limit allows).
struct Blanks {
  std::size_t count;
  operator std::string_view() const;  // a margin is text wherever text goes
};
Blanks blanks(std::size_t count);

// A piece of a line: a string literal (whose length is known without
// counting), a margin, a string or a view.
template <std::size_t N>
std::string_view piece(const char (&literal)[N]) {
  return {literal, N - 1};
}
inline std::string_view piece(Blanks margin) { return margin; }
inline std::string_view piece(std::string_view text) { return text; }

namespace detail {

// The blanks that margins are copied from, with room to copy past them.
extern const char* const kBlankRun;
inline constexpr std::size_t kBlankStep = 32;

inline std::size_t piece_size(Blanks margin) { return margin.count; }
inline std::size_t piece_size(std::string_view text) { return text.size(); }
template <std::size_t N>
std::size_t piece_size(const char (&)[N]) {
  return N - 1;
}

template <std::size_t N>
void put(char*& at, const char (&literal)[N]) {
  std::memcpy(at, literal, N - 1);
  at += N - 1;
}
// A margin goes in whole steps of blanks; what it writes past its end is
// the writer's slack, written over by what follows.
inline void put(char*& at, Blanks margin) {
  for (std::size_t i = 0; i < margin.count; i += kBlankStep) std::memcpy(at + i, kBlankRun, kBlankStep);
  at += margin.count;
}
inline void put(char*& at, std::string_view text) {
  console::copy_bytes(at, text.data(), text.size());
  at += text.size();
}

}  // namespace detail

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(console::LineWriter& out, const Pieces&... pieces) {
  static_assert(detail::kBlankStep <= console::LineWriter::kSlack);
  const std::size_t size = (detail::piece_size(pieces) + ... + 2);
  char* at = out.room(size);
  if (at == nullptr) {
    (out.write(piece(pieces)), ...);
    out.end_line();
    return;
  }
  (detail::put(at, pieces), ...);
  detail::put(at, "\r\n");
  out.commit(at);
}

}  // namespace kbread
