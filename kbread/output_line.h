// Writing generated source: a line is written as its pieces, one call per
// line, and the margins are views of one run of blanks. A large tree makes
// millions of such lines.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/text_file.h"

namespace kbread {

// A piece of a line: a string literal (whose length is known without
// counting), a string or a view.
template <std::size_t N>
std::string_view piece(const char (&literal)[N]) {
  return {literal, N - 1};
}
inline std::string_view piece(std::string_view text) { return text; }

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(console::LineWriter& out, const Pieces&... pieces) {
  const std::string_view line[] = {piece(pieces)..., "\r\n"};
  out.write_all(line);
}

// `count` blanks, for any margin the nesting limit allows.
std::string_view blanks(std::size_t count);

}  // namespace kbread
