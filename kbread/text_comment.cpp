/*
 * Turns text blocks of the master file into comments in the generated source. A block is addressed
 * by two key bytes, and the first search builds a table that later searches just index. The
 * name-based methods turn a factor or value name into those keys and then pass through
 * write_text_block. Writing copies bytes until an end mark, leaving out embedded codes and
 * breaking lines at the style's limit.
 */
#include "kbread/text_comment.h"

#include <string>

#include "kbread/limits.h"
#include "kbread/output_line.h"

namespace kbread {
namespace {

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

}  // namespace

long TextWriter::find_text_block(int key1, int key2) {
  if (key1 < 0 || key1 >= kKeys || key2 < 0 || key2 >= kKeys) return -1;
  // An empty table means the walk has not run; assigning it marks the walk as done even if no
  // block turns up. Until then the flags are all true, so that write_text_block lets the first
  // request through to this point.
  if (first_blocks_.empty()) {
    first_blocks_.assign(static_cast<std::size_t>(kKeys * kKeys), -1);
    may_have_blocks_.fill(false);
    // Blocks follow one another from the area's start, each up to its end
    // mark; a block may start at the area's end (held inside the image),
    // but not beyond.
    const long area_end = master_.text_offset + master_.text_size;
    long offset = master_.text_offset;
    while (offset <= area_end) {
      const int b1 = master_.byte_at(offset);
      const int b2 = master_.byte_at(offset + 1);
      if (b1 >= 0 && b2 >= 0) {
        // Keys (1, 2) use slot 1 * 256 + 2 = 258. A later block with the same keys leaves the slot
        // alone, so the first one wins.
        long& first = first_blocks_[static_cast<std::size_t>(b1 * kKeys + b2)];
        if (first < 0) first = offset;
        may_have_blocks_[static_cast<std::size_t>(b1)] = true;
      }
      long next = offset + 1;
      while (master_.byte_at(next) >= 0 && master_.byte_at(next) != kTextBlockEnd) ++next;
      if (master_.byte_at(next) < 0) break;  // no further block inside the image
      offset = next + 1;
    }
  }
  if (!may_have_blocks_[static_cast<std::size_t>(key1)]) return -1;
  return first_blocks_[static_cast<std::size_t>(key1 * kKeys + key2)];
}

void TextWriter::write_found_block(int key1, int key2, int indent) {
  const long offset = find_text_block(key1, key2);
  if (offset < 0) return;
  const long area_end = master_.text_offset + master_.text_size;
  const Blanks margin = blanks(static_cast<std::size_t>(indent));
  // The text ends at the area's end or the image's end, whichever comes first, because the stated
  // size may reach past the image.
  const auto at_area_end = [&](long at) { return at >= area_end || master_.byte_at(at) < 0; };
  long at = offset + 2;
  write_pieces(out_, {margin, style_.open});
  std::string& text = text_;
  for (;;) {
    text.clear();
    while (!at_area_end(at) && text.size() < style_.line_limit) {
      const int c = master_.byte_at(at);
      if (c == kTextLineEnd || c == kTextBlockEnd) break;
      ++at;
      // An embedded code is dropped with its digits and one closing quote, so "a`12'b" becomes
      // "ab" and the code uses up none of the line limit.
      if (c == kEmbeddedCodeStart) {
        while (!at_area_end(at) && is_digit(master_.byte_at(at))) ++at;
        if (!at_area_end(at) && master_.byte_at(at) == '\'') ++at;
        continue;
      }
      text += static_cast<char>(c);
    }
    out_.write(text);
    // Taking the line end before testing for the block's end keeps a final one from adding an
    // empty line before the closing delimiter.
    if (!at_area_end(at) && master_.byte_at(at) == kTextLineEnd) ++at;
    if (at_area_end(at) || master_.byte_at(at) == kTextBlockEnd) {
      out_.write(style_.close);
      out_.end_line();
      return;
    }
    out_.end_line();
    write_pieces(out_, {margin});
  }
}

void TextWriter::write_factor_text(std::string_view factor_name, int key2, int indent) {
  if (!include_text_ || trim_name(factor_name).empty()) return;
  long entry_offset = 0;
  const int factor = find_factor(master_, console_, trim_name(factor_name), entry_offset);
  write_text_block(factor, key2, indent);
}

// Value numbers belong to one factor, so a new name discards them along with the earlier lookup.
void TextWriter::set_result_factor(std::string_view name) {
  result_name_ = trim_name(name);
  result_found_ = false;
  result_values_ = {};
}

void TextWriter::write_result_texts(std::string_view value, int indent, bool factor_text) {
  if (!include_text_ || result_name_.empty()) return;
  if (!result_found_) {
    result_factor_ = find_factor(master_, console_, result_name_, result_entry_offset_);
    result_found_ = true;
  }
  if (factor_text) write_text_block(result_factor_, 0, indent);
  int number = 0;
  if (const int* known = result_values_.find(value)) {
    number = *known;
  } else {
    // A local copy is passed, so the stored entry offset stays as find_factor left it for the next
    // value.
    long entry_offset = result_entry_offset_;
    number = find_value(master_, console_, result_factor_, value, entry_offset);
    result_values_.insert(value, number);
  }
  write_text_block(result_factor_, number, indent);
}

}  // namespace kbread
