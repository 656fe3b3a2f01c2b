#include "kbread/text_comment.h"

#include <string>

#include "kbread/limits.h"

namespace kbread {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

long TextWriter::find_text_block(int key1, int key2) {
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(key1)) << 32 |
                            static_cast<std::uint32_t>(key2);
  const auto known = blocks_.find(key);
  if (known != blocks_.end()) return known->second;
  // The area's end, held inside the loaded image.
  const long area_end = master_.text_offset + master_.text_size;
  long offset = master_.text_offset;
  for (;;) {
    if (offset > area_end) {
      offset = -1;
      break;
    }
    if (master_.byte_at(offset) == key1 && master_.byte_at(offset + 1) == key2) break;
    long next = offset + 1;
    while (master_.byte_at(next) >= 0 && master_.byte_at(next) != kTextBlockEnd) ++next;
    if (master_.byte_at(next) < 0) {  // no further block inside the image
      offset = -1;
      break;
    }
    offset = next + 1;
  }
  blocks_.emplace(key, offset);
  return offset;
}

void TextWriter::write_text_block(int key1, int key2, int indent) {
  const long offset = find_text_block(key1, key2);
  if (offset < 0) return;
  const long area_end = master_.text_offset + master_.text_size;
  const std::string margin(static_cast<std::size_t>(indent), ' ');
  const auto at_area_end = [&](long at) { return at >= area_end || master_.byte_at(at) < 0; };
  long at = offset + 2;
  out_.write(margin);
  out_.write(style_.open);
  std::string text;
  for (;;) {
    text.clear();
    while (!at_area_end(at) && text.size() < style_.line_limit) {
      const int c = master_.byte_at(at);
      if (c == kTextLineEnd || c == kTextBlockEnd) break;
      ++at;
      if (c == kEmbeddedCodeStart) {
        while (!at_area_end(at) && is_digit(master_.byte_at(at))) ++at;
        if (!at_area_end(at) && master_.byte_at(at) == '\'') ++at;
        continue;
      }
      text += static_cast<char>(c);
    }
    out_.write(text);
    if (!at_area_end(at) && master_.byte_at(at) == kTextLineEnd) ++at;
    if (at_area_end(at) || master_.byte_at(at) == kTextBlockEnd) {
      out_.write(style_.close);
      out_.end_line();
      return;
    }
    out_.end_line();
    out_.write(margin);
  }
}

int TextWriter::factor_number(std::string_view factor_name, long& entry_offset) {
  const std::string_view name = trim_name(factor_name);
  auto known = factors_.find(name);
  if (known == factors_.end()) {
    const int factor = find_factor(master_, console_, name, entry_offset);
    known = factors_.emplace(std::string(name), FactorLookup{factor, entry_offset}).first;
  }
  entry_offset = known->second.entry_offset;
  return known->second.factor;
}

void TextWriter::write_factor_text(std::string_view factor_name, int key2, int indent) {
  if (!include_text_ || trim_name(factor_name).empty()) return;
  long entry_offset = 0;
  const int factor = factor_number(factor_name, entry_offset);
  write_text_block(factor, key2, indent);
}

void TextWriter::write_value_text(std::string_view factor_name, std::string_view value_name,
                                  int indent) {
  if (!include_text_ || trim_name(factor_name).empty()) return;
  long entry_offset = 0;
  const int factor = factor_number(factor_name, entry_offset);
  ByName<int>& values = values_[factor];
  const std::string_view name = trim_name(value_name);
  auto known = values.find(name);
  if (known == values.end()) {
    const int value = find_value(master_, console_, factor, value_name, entry_offset);
    known = values.emplace(std::string(name), value).first;
  }
  write_text_block(factor, known->second, indent);
}

}  // namespace kbread
