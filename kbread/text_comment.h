// Writes the knowledge base's texts (its memo, a factor's text, a value's
// text) into generated source as comments, indented to the code around them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"
#include "kbread/name_map.h"

namespace kbread {

// A target language's comments: the delimiters and the most characters of
// text on one output line.
struct CommentStyle {
  std::string_view open;
  std::string_view close;
  std::size_t line_limit;
};
inline constexpr CommentStyle kCComments{"/* ", " */", 150};
inline constexpr CommentStyle kPascalComments{"{ ", " }", 120};

class TextWriter {
 public:
  TextWriter(const MasterFile& master, console::Console& console, console::LineWriter& out,
             CommentStyle style, bool include_text)
      : master_(master), console_(console), out_(out), style_(style), include_text_(include_text) {}

  // Writes the block keyed (key1, key2) as a comment at the indent, or
  // nothing when the text area holds no such block (mostly there is none:
  // that is known at once).
  void write_text_block(int key1, int key2, int indent) {
    if (key1 >= 0 && key1 < kKeys && !may_have_blocks_[static_cast<std::size_t>(key1)]) return;
    write_found_block(key1, key2, indent);
  }
  // With text included and a name that is not empty: the text of the
  // factor (key2 0) or of its value number key2.
  void write_factor_text(std::string_view factor_name, int key2, int indent);
  // The texts of a result at a leaf of the tree: with `factor_text` the
  // result factor's own text, then the text of its value `value`. The
  // result factor is named once (no texts while it is unnamed or its name
  // is empty) and looked up at the first leaf; each value once.
  void set_result_factor(std::string_view name);
  void write_result_texts(std::string_view value, int indent, bool factor_text);

 private:
  static constexpr int kKeys = 256;  // a key is a byte
  void write_found_block(int key1, int key2, int indent);
  // The offset of block (key1, key2) in the text area; -1 when there is none.
  long find_text_block(int key1, int key2);

  const MasterFile& master_;
  console::Console& console_;
  console::LineWriter& out_;
  CommentStyle style_;
  bool include_text_;

  std::string text_;  // a line of a block being written
  // The result factor, whose texts are looked up at every leaf: its name,
  // whether it has been looked up, the lookup, and its values' numbers
  // (the master file does not change during a run; a name that is not
  // found stops the run and is never kept).
  std::string result_name_;
  bool result_found_ = false;
  int result_factor_ = 0;
  long result_entry_offset_ = 0;
  NameMap<int> result_values_;
  // The first block of each pair of key bytes, found in one walk over the
  // text area the first time a block is looked for: a large tree looks up
  // a text (mostly one there is not) for every branch. Keys that no byte
  // holds find no block.
  std::vector<long> first_blocks_;  // by key1 * 256 + key2; -1: none
  // By key1: some block may have that first key (all may until the walk).
  std::array<bool, kKeys> may_have_blocks_ = filled_with_true();
  static constexpr std::array<bool, kKeys> filled_with_true() {
    std::array<bool, kKeys> all{};
    all.fill(true);
    return all;
  }
};

}  // namespace kbread
