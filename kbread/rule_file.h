// The rule file (.RUL): the induced decision tree as lines of text, read
// strictly in order and recognised by a few marks ("??" a question, " :" or
// byte 192 and ":" a single-branch node, "&" a further result, the last
// word a result value).
//
// Grammar:
//   rule file   = heading heading heading root-line node
//   node        = branch-line                 (the line has a branch marker)
//               | branch-line { branch-line } (a test: one line per branch)
//   branch-line = question-line node
//               | result-line { continuation-line }
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbread/limits.h"
#include "kbread/master_file.h"
#include "kbread/name_map.h"
#include "kbread/result_word.h"

namespace kbread {

// Whether the line holds a "?" or an "&", the bytes of the marks of a
// question and of a further result: most lines hold neither, and are then
// asked about no further. holds_rule_mark() looks at 16 bytes at once where
// it can; holds_rule_mark_plain() is the same search a byte at a time,
// which the fast one must always agree with.
bool holds_rule_mark(std::string_view line);
bool holds_rule_mark_plain(std::string_view line);

// One question of the tree, as the node table keeps it (fendwyn's level
// table keeps the same record for each depth of the current path).
struct NodeRecord {
  std::string name;  // the factor name from the question line, 12 characters
  int branch_count = 0;
  bool is_choice = false;
  long entry_offset = 0;
  double threshold = 0;
};

// The factor of the last question line parsed.
struct Question {
  std::string name;    // 12 characters, blank-filled
  bool named = false;  // the name is not all blanks
  int factor = 0;
  long entry_offset = 0;
};

// Which factors are still to be asked on the current path: all are at the
// start of a pass. Each level of a walk works on its own copy.
class AskedSet {
 public:
  bool is_set(int factor) const {
    if (factor < 0) return true;
    const auto f = static_cast<std::size_t>(factor);
    if (f < kInline) return (low_ >> f & 1) == 0;
    return f - kInline >= high_.size() || !high_[f - kInline];
  }
  void clear(int factor) {
    if (factor < 0) return;
    const auto f = static_cast<std::size_t>(factor);
    if (f < kInline) {
      low_ |= std::uint64_t{1} << f;
      return;
    }
    if (f - kInline >= high_.size()) high_.resize(f - kInline + 1, false);
    high_[f - kInline] = true;
  }

 private:
  // The first factors are bits of one word, so that a copy costs nothing
  // to speak of; factors beyond them (a corrupt file) are kept in a table.
  static constexpr std::size_t kInline = 64;
  std::uint64_t low_ = 0;   // bit f set: factor f asked on this path
  std::vector<bool> high_;  // the same for factor kInline + i
};

class RuleReader {
 public:
  RuleReader(const MasterFile& master, console::Console& console, console::TextFileReader& file)
      : master_(master), console_(console), file_(file) {}

  // Starts a pass: the file at its first line, the node table empty.
  void restart();

  // Reads the next line into the rule line (cut to 200 characters; past
  // the end of the file the line is empty). The line is a view into the
  // file's buffer, good up to the next read.
  void read_rule_line() {
    line_ = file_.next_line(kMaxLineLength);
    marked_ = holds_rule_mark(line_);
    ++line_number_;
  }
  std::string_view line() const { return line_; }
  // The rule line's number in the file, from 1 (0 before the first read).
  long line_number() const { return line_number_; }
  // Replaces the rule line (for tests).
  void set_line(std::string line) {
    own_line_ = std::move(line);
    line_ = own_line_;
    marked_ = true;
  }

  // The line carries a branch marker: a blank or byte 192 before a colon.
  bool is_branch_line() const;
  // The line asks a question ("??" anywhere).
  bool is_question_line() const { return marked_ && line_.find("??") != std::string_view::npos; }
  // The line adds a result to the branch before it ("&" anywhere).
  bool is_continuation_line() const { return marked_ && line_.find('&') != std::string_view::npos; }

  // Takes the current question from the rule line: the name after the first
  // colon past position `start`, up to "?" (at most 12 characters), looked
  // up in the master file (an unknown name stops the run).
  void parse_question(int start);
  const Question& question() const { return question_; }

  // The node record of the current question: its name, entry and branches
  // (a numeric factor has two). The threshold is 0 until read_threshold.
  NodeRecord question_record() const;
  // Adds the current question's record; node_count() numbers it.
  void open_node() { nodes_.push_back(question_record()); }
  int node_count() const { return static_cast<int>(nodes_.size()); }
  const NodeRecord& node(int n) const { return nodes_[static_cast<std::size_t>(n) - 1]; }

  // The last word of the rule line (kbread::last_word): letters, digits,
  // "_" and "#", at most 12 characters; empty when the line ends in
  // anything else. A view into the line, good up to the next read.
  std::string_view last_word() const { return kbread::last_word(line_); }

  // Reads the threshold of a numeric test line within the limits; a line
  // without a readable number stops the run with
  // "error in files - can't read a number".
  double parse_threshold(const ThresholdLimits& limits);
  // The same into node n's record; nothing happens for a choice node.
  void read_threshold(int n, const ThresholdLimits& limits);

  // Identifier forms for generated code.
  std::string factor_identifier(int n) const;
  std::string value_identifier(int n, int k) const;

  // Stops the run when questions nest deeper than the reader allows.
  void check_depth(int depth);

  const MasterFile& master() const { return master_; }
  console::Console& console() const { return console_; }

 private:
  const MasterFile& master_;
  console::Console& console_;
  console::TextFileReader& file_;
  std::string_view line_;
  bool marked_ = false;   // the line holds a "?" or an "&" (holds_rule_mark)
  long line_number_ = 0;  // of line_, from 1
  std::string own_line_;  // set_line's line
  Question question_;
  std::vector<NodeRecord> nodes_;
  // The questions' factors found so far, by name: a large tree asks the
  // same few factors tens of thousands of times. A name that is not found
  // stops the run and is never kept.
  struct FactorEntry {
    int factor;
    long entry_offset;
  };
  NameMap<FactorEntry> factors_;
};

// The characters of a numeric test line's threshold, where a translator
// with these limits reads them: from the first digit or sign at positions
// search_first to search_last (counted from 1) up to the next colon or
// position collect_last; empty when no digit or sign stands there.
std::string_view threshold_field(std::string_view line, const ThresholdLimits& limits);

// The text of a threshold as the number it stands for: an optional sign,
// digits, an optional fraction (a point and any digits) and an optional
// exponent, nothing else.
bool convert_number(std::string_view text, double& value);

}  // namespace kbread
