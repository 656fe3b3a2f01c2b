// Writes the knowledge base's texts (its memo, a factor's text, a value's
// text) into generated source as comments, indented to the code around them.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/master_file.h"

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
  // nothing when the text area holds no such block.
  void write_text_block(int key1, int key2, int indent);
  // With text included and a name that is not empty: the text of the
  // factor (key2 0) or of its value number key2.
  void write_factor_text(std::string_view factor_name, int key2, int indent);
  // With text included and a factor name that is not empty: the text of
  // the named value of the factor (both names are looked up).
  void write_value_text(std::string_view factor_name, std::string_view value_name, int indent);

 private:
  const MasterFile& master_;
  console::Console& console_;
  console::LineWriter& out_;
  CommentStyle style_;
  bool include_text_;
};

}  // namespace kbread
