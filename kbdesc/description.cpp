#include "kbdesc/description.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "kbdesc/conclusions.h"
#include "kbdesc/escape.h"
#include "kbdesc/messages.h"
#include "kbdesc/tree_drawing.h"
#include "kbread/limits.h"
#include "kbread/name_map.h"
#include "kbread/output_line.h"
#include "kbread/result_word.h"
#include "kbread/rule_file.h"

namespace kbdesc {
namespace {

using kbread::kMasterImageSize;
using kbread::kMaxFactors;
using kbread::kMaxNesting;
using kbread::kMaxValues;
using kbread::kNameLength;

std::string_view trim(std::string_view s) {
  const auto begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const auto end = s.find_last_not_of(' ');
  return s.substr(begin, end - begin + 1);
}

inline bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The first byte of a line that is not a blank, or npos.
std::size_t first_not_blank(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() ? i : std::string_view::npos;
}

bool is_word(std::string_view s) {
  if (s.empty() || s.size() > kNameLength) return false;
  for (const char c : s) {
    if (!kbread::is_result_word_byte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// A line of the description: its text, valid up to the next line read,
// and its number.
struct Line {
  std::string_view text;
  std::size_t number;
};

// A line kept for a fault found after further lines have been read.
struct KeptLine {
  std::string text;
  std::size_t number = 1;

  void keep(const Line& line) {
    text.assign(line.text);
    number = line.number;
  }
  Line line() const { return {text, number}; }
};

// No line of a description needs more characters than this: every byte
// that a master file can hold, written as \xNN, fits in one line.
constexpr std::size_t kMaxLineLength = 1 << 18;
static_assert(kMaxLineLength > 4 * kMasterImageSize);

// The description's lines, one after the other, as the file reader splits
// them: a line ends at CR, CR LF or LF, and byte 26 ends the text.
class Lines {
 public:
  // `keep_last`: last() is wanted (see keep_last()).
  // `number`: the lines read from the file before.
  Lines(console::TextFileReader& file, bool keep_last, std::size_t number)
      : file_(file), keep_last_(keep_last), number_(number) {}
  // A line longer than kMaxLineLength is a fault, found as soon as the
  // line is read past that length, but for a comment, whose rest is
  // skipped as it is read: no more of a line than that is ever held.
  // In line: it is called for every line of a large tree.
  [[gnu::always_inline]] bool next(Line& line) {
    const std::uint64_t before = file_.position();
    std::string_view text = file_.next_line_or_cut(kMaxLineLength + 1);
    // Every line, an empty one too, takes its line end at least: a read
    // that takes nothing is past the end.
    if (text.empty() && file_.position() == before) return false;
    ++number_;
    if (text.size() > kMaxLineLength) [[unlikely]]
      text = long_comment(text);
    line = {text, number_};
    if (keep_last_) [[unlikely]]
      last_.keep(line);
    return true;
  }
  // The last line read (an empty line 1 before any), while lines are kept:
  // a copy of each is made until keep_last(false).
  const KeptLine& last() const { return last_; }
  void keep_last(bool keep) { keep_last_ = keep; }

 private:
  // The start of a long line, which must be a comment: its blanks and its
  // mark, kept while its rest is skipped.
  [[gnu::noinline]] std::string_view long_comment(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos || text[first] != ';') {
      throw DescriptionError(
          Fault{number_, kMaxLineLength + 1, std::string(kLineTooLong), std::string(text)});
    }
    comment_.assign(text.substr(0, first + 1));
    if (file_.line_cut()) file_.skip_line();
    return comment_;
  }

  console::TextFileReader& file_;
  bool keep_last_;
  KeptLine last_;
  std::string comment_;  // the start of a long comment line
  std::size_t number_ = 0;
};

// One tree line, as the tree section gives it.
struct TreeItem {
  Line line;
  std::size_t indent;
};

// A text line waiting for its block (the memo's key is known only once
// every factor has been read).
struct PendingText {
  bool memo;
  int key1;
  int key2;
  std::string text;
};

// An open question of the tree being read.
struct Frame {
  std::size_t indent = 0;
  // Its line, for the fault of a question that lacks branches (found when
  // it closes, many lines later).
  std::size_t line_number = 0;
  std::string line_text;
  std::size_t expected = 0;  // branches it must have
  std::size_t seen = 0;      // branches read so far
  TreeQuestion question;
  std::string prefix;  // the drawing in front of its branches
  BranchLeads leads;   // made from it
  const Factor* factor = nullptr;
  // Its branches' labels, label_head()'s (empty where a branch is labelled
  // by its number).
  const std::vector<std::string>* labels = nullptr;
};

// The open questions, the innermost last. The frame of a question that
// closes stays for the next question as deep, whose strings reuse its
// buffers: a large tree opens tens of thousands of questions.
class Frames {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  Frame& back() { return frames_[size_ - 1]; }
  const Frame& back() const { return frames_[size_ - 1]; }
  Frame& operator[](std::size_t depth) { return frames_[depth]; }
  // The frame of a question one deeper, holding what its last question
  // left there: every field is to be set. Frames taken before may move.
  Frame& push() {
    if (size_ == frames_.size()) frames_.emplace_back();
    return frames_[size_++];
  }
  void pop() { --size_; }

 private:
  std::vector<Frame> frames_;
  std::size_t size_ = 0;
};

// The state of one reading.
struct Reading {
  Description kb;
  console::LineWriter& rules;
  ReadOptions options;
  std::vector<PendingText> texts;
  std::set<std::pair<int, int>> text_keys;  // of the blocks so far (the memo as -1, 0)
  std::string scratch;                      // a result's bytes when it holds escapes
  std::size_t names_bytes = 0;
  std::size_t text_bytes = 0;
  bool result_seen = false;
  bool root_done = false;
  bool heading_written = false;
  Frames frames;
  // Test-kit trees: the branches each question line has, by line number.
  std::map<std::size_t, std::size_t> given_branches;
  // Each factor's branch labels, by factor, once the tree begins.
  std::vector<std::vector<std::string>> labels;
  // The factors by name once the tree begins (the first of a name, as
  // find_factor() takes it): a large tree asks them tens of thousands of
  // times.
  kbread::NameMap<const Factor*> factors_by_name;
  bool factors_mapped = false;
  // The result factor's values once the tree begins: the conclusions a
  // leaf may give.
  Conclusions conclusions;

  [[noreturn]] void fault(const Line& line, std::size_t index, std::string_view message) const {
    throw DescriptionError(
        Fault{line.number, index + 1, std::string(message), std::string(line.text)});
  }
  std::size_t column_of(const Line& line, std::string_view part) const {
    return static_cast<std::size_t>(part.data() - line.text.data());
  }
  std::string bytes(const Line& line, std::string_view part) const {
    std::string out;
    std::size_t bad = 0;
    if (!unescape(part, out, bad)) {
      fault(line, column_of(line, part) + bad, kBadEscape);
    }
    return out;
  }
  // A leaf's result must be a value of the result factor (or "-", none).
  // (The line comes as its text and number.)
  [[gnu::always_inline]] void check_conclusion(std::string_view line, std::size_t number,
                                               std::string_view part,
                                               std::string_view result) const {
    if (conclusions.contains(result) || options.test_extensions || result == "-") return;
    not_a_conclusion(line, number, part, result);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void not_a_conclusion(std::string_view text,
                                                               std::size_t number,
                                                               std::string_view part,
                                                               std::string_view result) const {
    const Line line{text, number};
    fault(line, column_of(line, part),
          std::string(result) + std::string(kNotAValueOf) + kb.factors.back().name);
  }
  const Factor* find_factor(std::string_view name) const {
    // (A name longer than the map keeps is a test kit's: looked for below.)
    if (factors_mapped && name.size() <= kbread::NameMap<const Factor*>::kMaxName) {
      const Factor* const* found = factors_by_name.find(name);
      return found == nullptr ? nullptr : *found;
    }
    for (const auto& f : kb.factors)
      if (f.name == name) return &f;
    return nullptr;
  }
  std::size_t master_size() const { return kbread::kHeaderSize + names_bytes + text_bytes; }
  void check_master_size(const Line& line) const {
    if (options.test_extensions || master_size() <= kMasterImageSize) return;
    fault(line, 0,
          std::string(kMasterWouldHold) + std::to_string(master_size()) +
              std::string(kToolsReadNoMore) + std::to_string(kMasterImageSize));
  }
};

// name-list = name { "," name }   (a line ending in "," goes on in the next)
void read_values(Reading& r, const Line& line, std::string_view list, Factor& factor) {
  while (true) {
    const auto comma = list.find(',');
    const std::string_view part = trim(list.substr(0, comma));
    std::string value = r.bytes(line, part);
    if (!r.options.test_extensions) {
      if (part.empty()) r.fault(line, r.column_of(line, list), kValueNeedsName);
      if (value.size() > kNameLength) {
        r.fault(line, r.column_of(line, part), kNameTooLong);
      }
      if (factor.values.size() == kMaxValues) {
        r.fault(line, r.column_of(line, part), kTooManyValues);
      }
      if (std::find(factor.values.begin(), factor.values.end(), value) != factor.values.end()) {
        r.fault(line, r.column_of(line, part),
                std::string(part) + std::string(kIsAValueOf) + factor.name + std::string(kAlready));
      }
    }
    factor.values.push_back(std::move(value));
    if (comma == std::string_view::npos) return;
    list.remove_prefix(comma + 1);
  }
}

// factor-line = ("factor" | "result") name [ "=" name-list ]
void read_factor(Reading& r, const Line& line, Lines& lines) {
  const bool result = starts_with(line.text, "result ");
  if (r.result_seen && !r.options.test_extensions) {
    r.fault(line, 0, kFactorAfterResult);
  }
  if (r.kb.factors.size() == kMaxFactors && !r.options.test_extensions) {
    r.fault(line, 0, kTooManyFactors);
  }
  std::string_view rest = line.text.substr(7);
  const auto eq = rest.find('=');
  const std::string_view name = trim(rest.substr(0, eq));
  Factor factor{r.bytes(line, name), {}};
  if (!r.options.test_extensions) {
    if (name.empty()) r.fault(line, r.column_of(line, rest), kFactorNeedsName);
    if (factor.name.size() > kNameLength) {
      r.fault(line, r.column_of(line, name), kNameTooLong);
    }
    if (result && eq == std::string_view::npos) {
      r.fault(line, line.text.size(), kResultNeedsValues);
    }
  }
  // The line's text, kept: a continuation line read below replaces it.
  KeptLine first;
  first.keep(line);
  if (eq != std::string_view::npos) {
    Line at = line;
    std::string_view list = rest.substr(eq + 1);
    while (true) {
      const std::string_view trimmed = trim(list);
      const bool goes_on = !trimmed.empty() && trimmed.back() == ',';
      read_values(r, at, goes_on ? trimmed.substr(0, trimmed.size() - 1) : list, factor);
      if (!goes_on || !lines.next(at)) break;
      list = at.text;
    }
  }
  r.result_seen = r.result_seen || result;
  r.names_bytes += kbread::entry_size(factor.values.size());
  r.kb.factors.push_back(std::move(factor));
  r.check_master_size(first.line());
}

void add_text(Reading& r, const Line& line, PendingText text) {
  // A block's first line costs its two keys and its end mark too.
  const bool known =
      !r.text_keys.insert(text.memo ? std::pair{-1, 0} : std::pair{text.key1, text.key2}).second;
  r.text_bytes += text.text.size() + 1 + (known ? 0 : 3);
  r.texts.push_back(std::move(text));
  r.check_master_size(line);
}

// memo-line = "memo:" [ " " ] text
void read_memo(Reading& r, const Line& line) {
  std::string_view body = line.text.substr(5);
  if (!body.empty() && body[0] == ' ') body.remove_prefix(1);
  add_text(r, line, {true, 0, 0, r.bytes(line, body)});
}

// text-line = "text" name [ "=" name ] ":" [ " " ] text
void read_text(Reading& r, const Line& line) {
  std::string_view rest = line.text.substr(5);
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) {
    r.fault(line, line.text.size(), kTextNeedsColon);
  }
  const std::string_view target = rest.substr(0, colon);
  std::string_view body = rest.substr(colon + 1);
  if (!body.empty() && body[0] == ' ') body.remove_prefix(1);
  const auto eq = target.find('=');
  const std::string_view factor_name = trim(target.substr(0, eq));
  const Factor* factor = r.find_factor(r.bytes(line, factor_name));
  if (factor == nullptr) {
    r.fault(line, r.column_of(line, factor_name.empty() ? target : factor_name),
            std::string(kNoFactorNamed) + std::string(factor_name));
  }
  const int key1 = static_cast<int>(factor - r.kb.factors.data());
  int key2 = 0;
  if (eq != std::string_view::npos) {
    const std::string_view value_name = trim(target.substr(eq + 1));
    const std::string value = r.bytes(line, value_name);
    key2 = -1;
    for (std::size_t v = 0; v < factor->values.size() && key2 < 0; ++v)
      if (factor->values[v] == value) key2 = static_cast<int>(v) + 1;
    // As the master file's lookup does: no_data is the number after the last value.
    if (key2 < 0 && value == "no_data") key2 = static_cast<int>(factor->values.size()) + 1;
    if (key2 < 0) {
      r.fault(line, r.column_of(line, value_name.empty() ? target.substr(eq) : value_name),
              factor->name + std::string(kHasNoValueNamed) + value);
    }
  }
  const std::string text = r.bytes(line, body);
  if (text.find('\xFF') != std::string::npos) {
    r.fault(line, r.column_of(line, body), kTextHoldsBlockEnd);
  }
  add_text(r, line, {false, key1, key2, text});
}

// question = "?" name [ "<" threshold | "single" | "single192" ]
TreeQuestion read_question(Reading& r, const Line& line, std::string_view text,
                           const Factor*& factor) {
  TreeQuestion q;
  std::string_view name = text.substr(2);
  std::string_view threshold;
  if (const auto lt = name.find(" < "); lt != std::string_view::npos) {
    q.kind = TreeQuestion::kThreshold;
    threshold = trim(name.substr(lt + 3));
    name = name.substr(0, lt);
  } else if (name.size() > 10 && name.substr(name.size() - 10) == " single192") {
    q.kind = TreeQuestion::kSingleCorner;
    name.remove_suffix(10);
  } else if (name.size() > 7 && name.substr(name.size() - 7) == " single") {
    q.kind = TreeQuestion::kSingle;
    name.remove_suffix(7);
  }
  name = trim(name);
  q.name = r.bytes(line, name);
  q.threshold = std::string(threshold);
  factor = r.find_factor(q.name);
  if (r.options.test_extensions) return q;
  const std::size_t at = r.column_of(line, name.empty() ? text : name);
  if (factor == nullptr) r.fault(line, at, std::string(kNoFactorNamed) + std::string(name));
  if (!tree_name_drawable(q.name)) {
    r.fault(line, at, kNameNotAskable);
  }
  const bool choice = !factor->values.empty();
  if (q.kind == TreeQuestion::kThreshold) {
    double value = 0;
    if (choice) {
      r.fault(line, r.column_of(line, threshold) - 2, q.name + std::string(kChoiceWithThreshold));
    }
    if (!kbread::convert_number(threshold, value)) {
      r.fault(line, r.column_of(line, threshold.empty() ? text.substr(text.size()) : threshold),
              kThresholdNotANumber);
    }
    if (threshold.size() > kMaxThresholdLength) {
      r.fault(line, r.column_of(line, threshold), kThresholdTooLong);
    }
  } else if (q.kind == TreeQuestion::kTest && !choice) {
    r.fault(line, line.text.size(), q.name + std::string(kNumericWithoutThreshold));
  }
  return q;
}

void write_rule_line(Reading& r, std::string_view line) {
  r.rules.line(line);
}

// Ends the open question on top: all its branches must have been given.
void close_frame(Reading& r) {
  const Frame& f = r.frames.back();
  if (f.seen < f.expected && !r.options.test_extensions) {
    r.fault({f.line_text, f.line_number}, f.indent,
            std::string(kQuestionOn) + f.question.name + std::string(kHas) +
                std::to_string(f.expected) + std::string(f.expected == 1 ? kBranch : kBranches) +
                std::string(kBut) + std::to_string(f.seen) +
                std::string(f.seen == 1 ? kFollowsIt : kFollowIt));
  }
  r.frames.pop();
}

std::size_t expected_branches(const Reading& r, const TreeItem& item, const TreeQuestion& q,
                              const Factor* factor) {
  if (r.options.test_extensions) return r.given_branches.at(item.line.number);
  if (q.kind == TreeQuestion::kSingle || q.kind == TreeQuestion::kSingleCorner) return 1;
  return q.kind == TreeQuestion::kThreshold ? 2 : factor->values.size();
}

// tree-line = indent ( question | results )
void read_tree_item(Reading& r, const TreeItem& item) {
  const Line& line = item.line;
  const std::string_view text = line.text.substr(item.indent);
  if (!r.options.test_extensions && item.indent % 2 != 0) {
    r.fault(line, item.indent, kOddIndent);
  }
  while (!r.frames.empty() && r.frames.back().indent >= item.indent) close_frame(r);
  const bool is_question = starts_with(text, "? ");
  Frame* parent_frame = nullptr;
  std::size_t k = 0;
  bool last = true;
  if (r.frames.empty()) {
    if (r.root_done) {
      if (r.options.test_extensions) return;
      r.fault(line, item.indent, kSecondRoot);
    }
    if (!is_question || item.indent != 0) {
      if (r.options.test_extensions && !is_question) {
        throw DescriptionError(Fault{line.number, 1,
                                     "tree: expected a question: " + std::string(text),
                                     std::string(line.text)});
      }
      r.fault(line, item.indent, kTreeBeginsWithQuestion);
    }
    r.root_done = true;
  } else {
    Frame& parent = r.frames.back();
    if (item.indent != parent.indent + 2) {
      if (r.options.test_extensions) return;
      r.fault(line, item.indent, kBranchTooDeep);
    }
    if (parent.seen == parent.expected) {
      r.fault(line, item.indent,
              std::string(kQuestionOn) + parent.question.name + std::string(kHas) +
                  std::to_string(parent.expected) +
                  std::string(parent.expected == 1 ? kBranch : kBranches) + std::string(kOneMore));
    }
    k = parent.seen++;
    last = parent.seen == parent.expected;
    parent_frame = &parent;
  }
  if (!r.heading_written) {
    write_rule_line(r, "Rules induced for " + r.kb.name);
    write_rule_line(r, "");
    write_rule_line(r, "Decision tree");
    r.heading_written = true;
  }
  const auto write_head = [&] {
    if (parent_frame == nullptr) return;
    const auto* labels = parent_frame->labels;
    write_branch_head(r.rules, parent_frame->prefix, parent_frame->leads, parent_frame->question,
                      labels != nullptr && k < labels->size() ? (*labels)[k] : std::string_view(),
                      k, last);
  };
  if (is_question) {
    const Factor* factor = nullptr;
    TreeQuestion q = read_question(r, line, text, factor);
    if (parent_frame == nullptr) r.rules.write("QUESTION: ");
    write_head();
    r.rules.write(q.name);
    r.rules.line(" ??");
    if (!r.options.test_extensions && r.frames.size() == static_cast<std::size_t>(kMaxNesting)) {
      r.fault(line, item.indent, kNestedTooDeeply);
    }
    const std::size_t depth = r.frames.size();
    Frame& frame = r.frames.push();
    frame.indent = item.indent;
    frame.line_number = line.number;
    frame.line_text.assign(line.text);
    frame.expected = expected_branches(r, item, q, factor);
    frame.seen = 0;
    frame.question = std::move(q);
    if (depth > 0) {
      frame.prefix.assign(inner_prefix(r.frames[depth - 1].leads, last));
    } else {
      frame.prefix.clear();
    }
    make_leads(frame.prefix, frame.leads);
    frame.factor = factor;
    frame.labels = factor == nullptr
                       ? nullptr
                       : &r.labels[static_cast<std::size_t>(factor - r.kb.factors.data())];
    return;
  }
  // results = result { " & " result }; a result is a word, or "-" for none.
  std::string_view rest = text;
  bool first = true;
  while (true) {
    const auto amp = rest.find(" & ");
    const std::string_view part = trim(rest.substr(0, amp));
    if (!r.options.test_extensions && part != "-" && !is_word(part)) {
      r.fault(line, r.column_of(line, part.empty() ? rest : part), kResultNotAWord);
    }
    // Mostly a result is a plain word: its bytes are the text itself.
    const bool escaped = part.find('\\') != std::string_view::npos;
    if (escaped) r.scratch = r.bytes(line, part);
    const std::string_view result = escaped ? std::string_view(r.scratch) : part;
    r.check_conclusion(line.text, line.number, part, result);
    if (first) {
      write_head();
      kbread::write_line(r.rules, {result});
    } else {
      // A tree begins with a question: results have one.
      write_further_result(r.rules, parent_frame->leads, last, result);
    }
    first = false;
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 3);
  }
}

// Where the result word that begins at `from` ends: the first byte that
// is not of a word.
std::size_t word_end(std::string_view text, std::size_t from) {
  while (from < text.size() && kbread::is_result_word_byte(static_cast<unsigned char>(text[from])))
    ++from;
  return from;
}

// The results of a branch, the line's text from its indentation on, when
// they are words joined by " & " and nothing else (what almost every
// branch holds): the end of the first word; npos for any other text.
std::size_t plain_results(std::string_view text) {
  std::size_t first_end = std::string_view::npos;
  for (std::size_t at = 0;;) {
    const std::size_t end = word_end(text, at);
    if (end == at || end - at > kNameLength) return std::string_view::npos;
    if (at == 0) first_end = end;
    if (end == text.size()) return first_end;
    if (text.size() - end < 4 || text[end] != ' ' || text[end + 1] != '&' || text[end + 2] != ' ')
      return std::string_view::npos;
    at = end + 3;
  }
}

// The common tree line in short: the next branch of an open question,
// holding words joined by " & ". The questions that the line closes are
// closed first, as read_tree_item() closes them. False for any other line,
// which read_tree_item() then reads (and checks) whole. The line comes as
// its parts, not as a Line in memory: it is read for every line of a
// large tree.
[[gnu::always_inline]] inline bool read_plain_branch(Reading& r, std::string_view line,
                                                     std::size_t number, std::size_t indent) {
  if (r.frames.empty() || indent % 2 != 0) return false;
  const std::string_view text(line.data() + indent, line.size() - indent);
  std::size_t end = plain_results(text);
  if (end == std::string_view::npos) return false;
  while (r.frames.size() > 1 && r.frames.back().indent >= indent) close_frame(r);
  Frame& parent = r.frames.back();
  if (indent != parent.indent + 2 || parent.seen == parent.expected) return false;
  const std::size_t k = parent.seen++;
  const bool last = parent.seen == parent.expected;
  const auto* labels = parent.labels;
  const std::string_view first(text.data(), end);
  r.check_conclusion(line, number, first, first);
  write_branch_line(r.rules, parent.prefix, parent.leads, parent.question,
                    labels != nullptr && k < labels->size() ? (*labels)[k] : std::string_view(), k,
                    last, first);
  while (end < text.size()) {
    const std::size_t at = end + 3;
    end = word_end(text, at);
    const std::string_view further(text.data() + at, end - at);
    r.check_conclusion(line, number, further, further);
    write_further_result(r.rules, parent.leads, last, further);
  }
  return true;
}

// Test-kit trees take their questions' branches as given: count them.
void count_given_branches(Reading& r, const std::vector<TreeItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::size_t kids = 0;
    for (std::size_t j = i + 1; j < items.size() && items[j].indent > items[i].indent; ++j)
      if (items[j].indent == items[i].indent + 2) ++kids;
    r.given_branches[items[i].line.number] = kids;
  }
}

void resolve_texts(Reading& r) {
  const int memo = memo_key(r.kb.factors);
  std::map<std::pair<int, int>, std::size_t> blocks;
  for (auto& t : r.texts) {
    const std::pair<int, int> key = t.memo ? std::pair{memo, 0} : std::pair{t.key1, t.key2};
    auto [at, fresh] = blocks.try_emplace(key, r.kb.texts.size());
    if (fresh) r.kb.texts.push_back({key.first, key.second, {}});
    (r.kb.texts[at->second].text += t.text) += '\r';
  }
}

}  // namespace

int memo_key(const std::vector<Factor>& factors) {
  for (std::size_t i = 0; i < factors.size(); ++i)
    if (factors[i].name == "MEMO") return static_cast<int>(i);
  return static_cast<int>(factors.size()) + 1;
}

Description read_description(std::string_view text, std::string name, console::LineWriter& rules,
                             ReadOptions options) {
  const auto file = console::TextFileReader::from_memory(std::string(text), name + ".kb");
  return read_description(*file, std::move(name), rules, options);
}

Description read_description(console::TextFileReader& file, std::string name,
                             console::LineWriter& rules, ReadOptions options) {
  Reading r{{std::move(name), {}, {}},
            rules,
            options,
            {},
            {},
            {},
            0,
            0,
            false,
            false,
            false,
            {},
            {},
            {},
            {},
            false,
            {}};
  // Only a description without a tree needs its last line, which is then
  // among the few before the tree's first question.
  Lines lines(file, !options.test_extensions, options.lines_before);
  bool tree = false;
  Line line;
  while (lines.next(line)) {
    const std::string_view trimmed = trim(line.text);
    if (trimmed.empty() || trimmed[0] == ';') continue;
    if (line.text == "tree") {
      tree = true;
      break;
    }
    if (line.text == "rules" && options.test_extensions) {
      Line raw;
      while (lines.next(raw)) rules.line(r.bytes(raw, raw.text));
      break;
    }
    if (starts_with(line.text, "factor ") || starts_with(line.text, "result ")) {
      read_factor(r, line, lines);
    } else if (starts_with(line.text, "memo:")) {
      read_memo(r, line);
    } else if (starts_with(line.text, "text ")) {
      read_text(r, line);
    } else {
      r.fault(line, line.text.find_first_not_of(" "), kLineNotUnderstood);
    }
  }
  if (tree) {
    if (!r.result_seen && !options.test_extensions) {
      r.fault(line, 0, kTreeWithoutResult);
    }
    if (!r.kb.factors.empty()) {
      for (const auto& value : r.kb.factors.back().values) r.conclusions.add(value);
    }
    r.factors_mapped = true;
    for (const auto& factor : r.kb.factors) {
      r.factors_by_name.insert(factor.name, &factor);
      auto& labels = r.labels.emplace_back();
      for (const auto& value : factor.values) labels.push_back(label_head(value));
    }
    // A test-kit tree is read whole first (its questions' branches are
    // counted before it is read): its lines are kept.
    std::vector<KeptLine> kept;
    std::vector<std::size_t> indents;
    // The line's parts stay out of memory (a Line whose address is taken
    // is stored and loaded again for every line): a Line is made only for
    // what is not a plain branch.
    for (Line item; lines.next(item);) {
      const std::string_view text = item.text;
      const std::size_t number = item.number;
      const std::size_t indent = first_not_blank(text);
      if (indent == std::string_view::npos || text[indent] == ';') continue;
      if (text[indent] == '\t' && !options.test_extensions)
        r.fault(Line{text, number}, indent, kTabInIndent);
      if (options.test_extensions) {
        kept.emplace_back().keep(Line{text, number});
        indents.push_back(indent);
      } else if (!read_plain_branch(r, text, number, indent)) {
        const TreeItem tree_item{{text, number}, indent};
        read_tree_item(r, tree_item);
        if (r.root_done) lines.keep_last(false);
      }
    }
    if (options.test_extensions) {
      std::vector<TreeItem> items;
      for (std::size_t i = 0; i < kept.size(); ++i) items.push_back({kept[i].line(), indents[i]});
      count_given_branches(r, items);
      for (const auto& i : items) read_tree_item(r, i);
    }
    while (!r.frames.empty()) close_frame(r);
  }
  if (!r.root_done && !options.test_extensions) {
    const Line end = lines.last().line();
    r.fault(end, end.text.size(), kNoTree);
  }
  resolve_texts(r);
  return std::move(r.kb);
}

std::string master_bytes(const Description& kb) {
  using kbread::put_word;
  std::string names;
  for (const auto& f : kb.factors) {
    for (std::size_t i = 0; i <= f.values.size(); ++i) {
      std::string field((i == 0 ? f.name : f.values[i - 1]).substr(0, kNameLength));
      field.resize(kNameLength, ' ');
      names += field;
    }
  }
  std::string texts;
  for (const auto& t : kb.texts) {
    texts += static_cast<char>(t.key1);
    texts += static_cast<char>(t.key2);
    texts += t.text;
    texts += static_cast<char>(kbread::kTextBlockEnd);
  }
  std::string image(kbread::kHeaderSize, '\0');
  image.replace(0, kbread::kMasterSignature.size(), kbread::kMasterSignature);
  put_word(image, kbread::kResultFactorOffset, kb.factors.size() - 1);
  for (std::size_t i = 0; i < kb.factors.size() && i < kMaxFactors; ++i)
    image[kbread::kValueCountsOffset + i] = static_cast<char>(kb.factors[i].values.size());
  put_word(image, kbread::kNamesSizeOffset, names.size());
  put_word(image, kbread::kTextSizeOffset, texts.size());
  put_word(image, kbread::kNamesOffsetOffset, kbread::kHeaderSize);
  put_word(image, kbread::kTextOffsetOffset, kbread::kHeaderSize + names.size());
  return image + names + texts;
}

std::string fault_report(std::string_view file, const Fault& fault) {
  std::string report(file);
  report += ':' + std::to_string(fault.line) + ':' + std::to_string(fault.column) + ": " +
            fault.message + '\n';
  // The line as it stands, but for what a terminal would act on (a control
  // byte shows as \xNN) and, in a long line, what lies far from the column
  // (shown as "..."). The caret stands under the column; tabs before it stay
  // tabs, so that it lines up on a terminal.
  constexpr std::size_t kShownAround = 60;
  const std::string& text = fault.line_text;
  const std::size_t at = fault.column > 0 ? fault.column - 1 : 0;
  const std::size_t from = at > kShownAround + 3 ? at - kShownAround : 0;
  const std::size_t to = std::min(text.size(), at + kShownAround + 3);
  std::string shown = from > 0 ? "..." : "";
  std::string under = from > 0 ? "   " : "";
  for (std::size_t i = from; i < to; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::string piece(1, text[i]);
    if ((b < 32 && b != '\t') || b == 127) {
      constexpr char kHex[] = "0123456789ABCDEF";
      piece = std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
    }
    if (i < at) under += b == '\t' ? std::string("\t") : std::string(piece.size(), ' ');
    shown += piece;
  }
  if (to < text.size()) shown += "...";
  if (at > std::max(to, from)) under.append(at - std::max(to, from), ' ');
  report += shown + '\n' + under + "^\n";
  return report;
}

}  // namespace kbdesc
