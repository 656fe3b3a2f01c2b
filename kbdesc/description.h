// The description language of knowledge bases (see kbtools-kb(5)): a
// readable text from which a master file (.KBM) and a rule file (.RUL) are
// built. Reading a description checks it whole; the rule file's lines are
// written as the tree is read, so that a large tree is never held in memory.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_file.h"

namespace kbdesc {

// The heading that kbdump writes as a description's first line (a comment),
// the knowledge base's name between these two; kbbuild reading standard
// input takes the name from it.
inline constexpr std::string_view kHeadingStart = "; ";
inline constexpr std::string_view kHeadingEnd = ", written by kbdump; kbbuild builds it back.";

// What the tools read (the master file's size, factors, values, names and
// the nesting of questions) is limited as kbread/limits.h says.

// A threshold's text is at most this long, so that every translator reads
// all of it wherever the tree draws it.
inline constexpr std::size_t kMaxThresholdLength = 32;

struct Factor {
  std::string name;
  std::vector<std::string> values;  // empty: a numeric factor
};

// A text block as the master file keeps it: lines each ended by byte 13.
struct TextBlock {
  int key1;
  int key2;
  std::string text;
};

struct Description {
  std::string name;
  std::vector<Factor> factors;  // the last one is the result factor
  std::vector<TextBlock> texts;
};

// A fault in a description, with its place (line and column from 1).
struct Fault {
  std::size_t line;
  std::size_t column;
  std::string message;
  std::string line_text;  // the line as it stands in the description
};

class DescriptionError : public std::runtime_error {
 public:
  explicit DescriptionError(Fault fault)
      : std::runtime_error(fault.message), fault_(std::move(fault)) {}
  const Fault& fault() const { return fault_; }

 private:
  Fault fault_;
};

// What the test kit may describe besides knowledge bases that the tools
// accept: raw rule-file lines ("rules" section), no tree at all, and trees
// that do not match their factors (a question's branches then count as
// given, labelled "value<k>" beyond the factor's values).
struct ReadOptions {
  bool test_extensions = false;
  // Lines the caller has read from the file already (a heading read to
  // name the knowledge base): faults count them in their line numbers.
  std::size_t lines_before = 0;
};

// Reads a description; writes the rule file's lines to `rules` (each ended
// by CR LF) while the tree is read. Throws DescriptionError at the first
// fault. The file is read once, front to back, in blocks: whatever its
// size, only a block (or a longer line) and the lines of the open
// questions are held (a test-kit tree is held whole).
Description read_description(console::TextFileReader& file, std::string name,
                             console::LineWriter& rules, ReadOptions options = {});
// The same for a description held in memory.
Description read_description(std::string_view text, std::string name, console::LineWriter& rules,
                             ReadOptions options = {});

// The master file's bytes: header, names area right after it (at
// kbread::kHeaderSize), text area right after that.
std::string master_bytes(const Description& kb);

// The number that the master file's lookup gives for "MEMO": the factor of
// that name, or else one past the entries (the names area's bound is
// compared too).
int memo_key(const std::vector<Factor>& factors);

// "FILE:LINE:COLUMN: message", the line, and a caret under the column,
// each line ended by "\n".
std::string fault_report(std::string_view file, const Fault& fault);

}  // namespace kbdesc
