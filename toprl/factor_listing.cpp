/*
 * Writes the listing that closes a production-rule file and supplies the result factor's name. The
 * listing walks the master file's entries in order and marks factors by the used_factors flags, so
 * it must run after the rules have been walked.
 */
#include "toprl/factor_listing.h"

#include "kbread/limits.h"
#include "kbread/output_line.h"

namespace toprl {
namespace {

// A continued list of values begins under the first value, after the
// 12-character name and the opening bracket.
constexpr int kValuesPerLine = 6;
constexpr std::string_view kValueIndent = "             ";

// A factor number past the end of the flags counts as unused, so the vector need not cover every
// factor.
bool is_used(const Translation& t, int factor) {
  return static_cast<std::size_t>(factor) < t.used_factors.size() &&
         t.used_factors[static_cast<std::size_t>(factor)];
}

// One factor's line (more than one for a factor with more than six values).
void write_factor_line(Translation& t, int factor, long entry_offset) {
  kbread::write_pieces(t.out, {t.master.name_at(entry_offset, ' ')});
  if (factor != t.master.result_factor && !is_used(t, factor)) {
    kbread::write_pieces(t.out, {"{not used} "});
  }
  const int count = t.master.value_count(factor);
  if (count == 0) {
    kbread::write_line(t.out, {": REAL;"});
    return;
  }
  kbread::write_pieces(t.out, {"("});
  for (int v = 1; v <= count; ++v) {
    const std::string value = t.master.name_at(kbread::value_field(entry_offset, v), ' ');
    kbread::write_pieces(t.out, {kbread::trim_name(value)});
    // Leaving before the break test keeps exactly 6 or 12 values from ending in a comma and an
    // empty line. Seven values break once, after the sixth.
    if (v == count) break;
    if (v % kValuesPerLine == 0) {
      kbread::write_line(t.out, {", "});
      kbread::write_pieces(t.out, {kValueIndent});
    } else {
      kbread::write_pieces(t.out, {", "});
    }
  }
  kbread::write_line(t.out, {");"});
}

}  // namespace

std::string result_factor_name(const kbread::MasterFile& master) {
  return std::string(
      kbread::trim_name(master.name_at(master.entry_offset(master.result_factor), ' ')));
}

void write_factor_listing(Translation& t) {
  kbread::write_line(t.out);
  kbread::write_line(t.out, {"{ - - - - - - - - - - - - - - - - - - - - - - - - -"});
  kbread::write_line(t.out, {" Factors defined in this knowledge base:"});
  kbread::write_line(t.out);
  // The bound is inclusive, so the result factor gets its line too, as the last one when entries
  // come in ascending order.
  for (auto entry = t.master.first_entry(); entry.factor <= t.master.result_factor;
       entry = t.master.next_entry(entry)) {
    write_factor_line(t, entry.factor, entry.offset);
  }
  kbread::write_line(t.out, {"- - - - - - - - - - - - - - - - - - - - - - - - -}"});
  kbread::write_line(t.out);
}

}  // namespace toprl
