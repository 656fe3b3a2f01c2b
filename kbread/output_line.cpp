/*
 * Writes the pieces in order; one whose text is null stands for as many blanks as its size.
 */
#include "kbread/output_line.h"

namespace kbread {
namespace detail {

void write_one_by_one(console::LineWriter& out, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    if (piece.text() != nullptr) {
      out.write(std::string_view(piece.text(), piece.size()));
      continue;
    }
    for (std::size_t left = piece.size(); left > 0;) {
      // Blanks go out in slices of the fixed run: two and a half runs take three writes, and a
      // size of 0 takes none.
      const std::size_t step = left < kBlankRunSize ? left : kBlankRunSize;
      out.write(std::string_view(kBlankRun, step));
      left -= step;
    }
  }
}

}  // namespace detail
}  // namespace kbread
