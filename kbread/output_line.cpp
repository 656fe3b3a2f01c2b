#include "kbread/output_line.h"

namespace kbread {
namespace {

// A margin wider than the writer's buffer goes in steps of this many.
constexpr std::size_t kMarginStep = 4096;

}  // namespace

namespace detail {

void write_one_by_one(console::LineWriter& out, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    if (piece.text() != nullptr) {
      out.write(std::string_view(piece.text(), piece.size()));
      continue;
    }
    for (std::size_t left = piece.size(); left > 0;) {
      const std::size_t step = left < kMarginStep ? left : kMarginStep;
      char* at = out.room(step);
      put(at, Blanks{step});
      out.commit(at);
      left -= step;
    }
  }
}

}  // namespace detail
}  // namespace kbread
