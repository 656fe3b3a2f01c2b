// Small helpers for writing generated lines: one call per output line, its
// pieces in the order they stand in the line.
#pragma once

#include <string>
#include <string_view>

#include "kbread/output_line.h"
#include "toc/translation.h"

namespace toc {

// Writes the pieces and ends the line.
template <typename... Pieces>
void write_line(Translation& t, const Pieces&... pieces) {
  if (t.writing) kbread::write_line(t.out, pieces...);
}

// Writes the pieces without ending the line.
template <typename... Pieces>
void write_text(Translation& t, const Pieces&... pieces) {
  if (!t.writing) return;
  (kbread::write_piece(t.out, pieces), ...);
}

// `indent` blanks.
kbread::Blanks blanks(int indent);

}  // namespace toc
