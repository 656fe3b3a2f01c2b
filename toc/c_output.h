// Small helpers for writing generated lines: one call per output line, its
// pieces in the order they stand in the line.
#pragma once

#include <initializer_list>

#include "kbread/output_line.h"
#include "toc/translation.h"

namespace toc {

// Writes the pieces and ends the line. In line, like kbread::write_line,
// so that the pieces and their sizes are known where the line is written.
[[gnu::always_inline]] inline void write_line(Translation& t,
                                              std::initializer_list<kbread::Piece> pieces) {
  if (t.writing) kbread::write_line(t.out, pieces);
}

// Writes the pieces without ending the line.
[[gnu::always_inline]] inline void write_text(Translation& t,
                                              std::initializer_list<kbread::Piece> pieces) {
  if (t.writing) kbread::write_pieces(t.out, pieces);
}

// `indent` blanks.
kbread::Blanks blanks(int indent);

}  // namespace toc
