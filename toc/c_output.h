// Small helpers for writing generated lines: one call per output line, its
// pieces in the order they stand in the line.
#pragma once

#include <string>
#include <string_view>

#include "toc/translation.h"

namespace toc {

// A piece of a line: a string literal (whose length is known without
// counting), a string or a view.
template <std::size_t N>
std::string_view piece(const char (&literal)[N]) {
  return {literal, N - 1};
}
inline std::string_view piece(std::string_view text) { return text; }

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(Translation& t, const Pieces&... pieces) {
  if (!t.writing) return;
  const std::string_view line[] = {piece(pieces)..., "\r\n"};
  t.out.write_all(line);
}

// Writes the pieces without ending the line.
template <typename... Pieces>
void write_text(Translation& t, const Pieces&... pieces) {
  if (!t.writing) return;
  (t.out.write(piece(pieces)), ...);
}

// `indent` blanks.
std::string_view blanks(int indent);

}  // namespace toc
