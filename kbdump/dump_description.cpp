/*
 * Writes a knowledge base as plain text: a heading, a line or wrapped list per factor, the texts,
 * a note for each unread block, and last the tree. Everything goes in that order to the line
 * writer in the Dump. For the tree, a visitor turns the walk's calls into question lines and leaf
 * lines, and one running indent shared by both shows the depth. Leaves pass through a line buffer
 * that spills into a string when a line outgrows it.
 */
#include <cstring>
#include <string>

#include "kbdesc/description.h"
#include "kbdesc/escape.h"
#include "kbdump/formats.h"
#include "kbdump/leaf_line.h"
#include "kbdump/tree_walk.h"
#include "kbread/output_line.h"

namespace kbdump {
namespace {

// A name in a factor line or a text line: the marks of those lines escaped.
std::string name_text(const std::string& name) {
  return kbdesc::escape(name.empty() ? std::string(" ") : name, ",=:;");
}

// Factor lines are wrapped before this column; the list goes on after a
// line that ends in a comma.
constexpr std::size_t kWrapColumn = 78;

// The size test counts the ", " to come: at 70 characters a value of 6 still fits (78), one of 7
// starts a new line. The first value stays beside the name however long it is.
void write_factor(Dump& d, const Factor& f, bool result) {
  std::string line = std::string(result ? "result " : "factor ") + name_text(f.name);
  if (!f.values.empty()) line += " =";
  for (std::size_t v = 0; v < f.values.size(); ++v) {
    const std::string value = name_text(f.values[v].name);
    if (line.size() + value.size() + 2 > kWrapColumn && v > 0) {
      d.out.line(line + ",");
      line = "  " + value;
    } else {
      line += (v == 0 ? " " : ", ") + value;
    }
  }
  // The last piece goes out without a comma, which is what ends the list.
  d.out.line(line);
}

void write_text(Dump& d, const Text& t) {
  std::string head;
  if (t.factor < 0) {
    head = "memo:";
  } else {
    const Factor& f = d.kb.factors[static_cast<std::size_t>(t.factor)];
    head = "text " + name_text(f.name);
    // Value 0 means the text belongs to the factor itself. With three values, 3 picks values[2]
    // and 4 gives "no_data".
    if (t.value > 0) {
      head += " = ";
      head += static_cast<std::size_t>(t.value) <= f.values.size()
                  ? name_text(f.values[static_cast<std::size_t>(t.value) - 1].name)
                  : std::string("no_data");
    }
    head += ":";
  }
  // Each line repeats the head, so a text without lines writes nothing.
  for (const auto& line : t.lines)
    d.out.line(line.empty() ? head : head + " " + kbdesc::escape(line));
}

class TreeWriter final : public TreeVisitor {
 public:
  explicit TreeWriter(Dump& d) : d_(d), leaves_(d.out) {
    // Escaped once here, since a factor may be asked at many nodes; the blank is escaped because
    // blanks part the words of a question line.
    for (const auto& f : d.kb.factors) names_.push_back(kbdesc::escape(f.name, " "));
  }
  void open_question(int factor, const kbdesc::TreeQuestion& q) override {
    const kbread::Blanks margin = kbread::blanks(indent_);
    const std::string& name = names_[static_cast<std::size_t>(factor)];
    switch (q.kind) {
      case kbdesc::TreeQuestion::kThreshold:
        kbread::write_line(d_.out, {margin, "? ", name, " < ", q.threshold});
        break;
      case kbdesc::TreeQuestion::kSingle:
        kbread::write_line(d_.out, {margin, "? ", name, " single"});
        break;
      case kbdesc::TreeQuestion::kSingleCorner:
        kbread::write_line(d_.out, {margin, "? ", name, " single192"});
        break;
      case kbdesc::TreeQuestion::kTest:
        kbread::write_line(d_.out, {margin, "? ", name});
        break;
    }
    // Raised only after the question is written, so its subtrees stand two columns deeper;
    // close_question() must undo it once per question.
    indent_ += 2;
  }
  void branch(std::size_t) override {}
  // A leaf's words are put together as the walk reads them.
  static constexpr bool kTakesWords = true;
  void begin_results() { leaves_.begin(indent_); }
  [[gnu::always_inline]] void word(std::string_view word) { leaves_.word(word); }
  void end_results() { leaves_.end(); }
  void results(const Results& words) override {
    begin_results();
    for (std::size_t i = 0; i < words.size(); ++i) word(words[i]);
    end_results();
  }
  void close_question() override { indent_ -= 2; }

 private:
  Dump& d_;
  std::vector<std::string> names_;  // by factor, as a question writes them
  std::size_t indent_ = 0;
  LeafLines leaves_;  // last: see LeafLines
};

}  // namespace

// Needs at least one word, as word(0) is read unchecked. Words a, "" and c at margin 2 give "  a &
// - & c".
void write_leaf_plain(console::LineWriter& out, std::size_t margin, const Results& words) {
  const auto word = [&](std::size_t i) {
    return words[i].empty() ? std::string_view("-") : words[i];
  };
  const kbread::Blanks blanks = kbread::blanks(margin);
  if (words.size() == 1) return kbread::write_line(out, {blanks, word(0)});
  if (words.size() == 2) return kbread::write_line(out, {blanks, word(0), " & ", word(1)});
  kbread::write_pieces(out, {blanks, word(0)});
  for (std::size_t i = 1; i < words.size(); ++i) kbread::write_pieces(out, {" & ", word(i)});
  out.end_line();
}

LeafLines::LeafLines(console::LineWriter& out) : out_(out), end_(out.line_end()) {
  std::memset(line_, ' ', sizeof line_);
  if (end_.size() <= kEndRoom) std::memcpy(end_bytes_, end_.data(), end_.size());
}

// The append must come before the reset, which discards what the buffer held; later words then
// continue the same line from start_.
void LeafLines::spill() {
  if (spill_.empty()) spill_.reserve(2 * sizeof line_);
  spill_.append(base_, at_);
  base_ = at_ = start_;
}

// Joins the spilled part and the rest of the buffer; without the clear the next such leaf would
// begin with this one's words.
void LeafLines::end_plain() {
  spill_.append(base_, at_);
  kbread::write_line(out_, {spill_});
  spill_.clear();
}

void dump_description(Dump& d) {
  d.out.line(std::string(kbdesc::kHeadingStart) + d.kb.name + std::string(kbdesc::kHeadingEnd));
  // The last factor is the result, so a single factor is written as "result".
  for (std::size_t i = 0; i < d.kb.factors.size(); ++i)
    write_factor(d, d.kb.factors[i], i + 1 == d.kb.factors.size());
  if (!d.kb.texts.empty()) d.out.end_line();
  for (const Text& t : d.kb.texts) write_text(d, t);
  for (const UnreadBlock& u : d.kb.unread) {
    d.out.line("; left out: the text block at offset " + std::to_string(u.offset) + " (keys " +
               std::to_string(u.key1) + " and " + std::to_string(u.key2) +
               "), which no tool reads");
  }
  d.out.end_line();
  d.out.line("tree");
  TreeWriter writer(d);
  walk_tree_with(d.kb, d.master, d.console, d.rules, writer);
}

}  // namespace kbdump
