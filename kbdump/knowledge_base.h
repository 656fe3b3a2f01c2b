// A knowledge base as kbdump reads it: the factors and texts of its master
// file, and a walk over the tree of its rule file, both as the translators
// see them. What the description language cannot say so that the tools
// read it the same is reported as Inexpressible.
#pragma once

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/text_file.h"
#include "kbdesc/tree_drawing.h"
#include "kbread/master_file.h"
#include "kbread/output_line.h"
#include "kbread/rule_file.h"

namespace kbdump {

// A knowledge base that the language cannot express faithfully: what, and
// where (the file and a line or an offset).
class Inexpressible : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Text {
  std::vector<std::string> lines;  // without their byte 13; embedded codes kept
  long offset = 0;                 // of the block in the master file
  // What it belongs to: the memo (factor -1), a factor (value 0), its
  // value number `value`, or the number after its last value (no_data).
  int factor = -1;
  int value = 0;
};

struct Value {
  std::string name;
  const Text* text = nullptr;
};

struct Factor {
  std::string name;
  std::vector<Value> values;  // empty: a numeric factor
  const Text* text = nullptr;
  const Text* no_data_text = nullptr;  // the block after the last value's
};

// A block that no tool reads (its keys name nothing a lookup can reach, or
// an earlier block has the same keys).
struct UnreadBlock {
  int key1;
  int key2;
  long offset;
};

struct KnowledgeBase {
  std::string name;
  std::vector<Factor> factors;  // the last one is the result factor
  const Text* memo = nullptr;
  std::vector<Text> texts;  // in the master file's order; the pointers above point here
  std::vector<UnreadBlock> unread;
  bool describing = true;  // checked against what a description can say
  // Each threshold as the translators compare with it ("0.70"), not as
  // the rule file writes it ("0.7"): for code that decides as they do.
  bool compared_thresholds = false;
  // Entries of the names area after the result factor, which only a
  // question of the tree can name; read for json and dot alone.
  std::vector<Factor> beyond;

  std::size_t factor_count() const { return factors.size() + beyond.size(); }
  // Factor number n (below factor_count()), the entries beyond included.
  const Factor& factor(int n) const {
    const auto i = static_cast<std::size_t>(n);
    return i < factors.size() ? factors[i] : beyond[i - factors.size()];
  }
};

// Takes the factors and texts from the master image; throws Inexpressible.
// Only a knowledge base being described (`describing`) must be one that a
// description builds back: JSON and the graph show what the files hold.
KnowledgeBase read_knowledge_base(const kbread::MasterFile& master, console::Console& console,
                                  std::string name, const std::string& kbm_name,
                                  bool describing = true);

// The results of a leaf: words of at most a name's length (the reader's
// last word of each line), kept in place so that a leaf costs no
// allocation; an empty word where a line has none.
class Results {
 public:
  // Room for a word of a name's length.
  static constexpr std::size_t kRoom = 16;
  static_assert(kRoom >= kbread::kNameLength);

  std::size_t size() const { return size_; }
  std::string_view operator[](std::size_t i) const {
    const Word& w = word(i);
    return std::string_view(w.text, w.size);
  }
  void clear() {
    size_ = 0;
    more_.clear();
  }
  // A word, copied from where it stands (a view into the line).
  [[gnu::always_inline]] void add(std::string_view word) {
    Word& w = size_ < kInline ? inline_[size_] : more_.emplace_back();
    ++size_;
    const std::size_t n = std::min(word.size(), kbread::kNameLength);
    w.size = static_cast<unsigned char>(n);
    char* to = w.text;
    kbread::put_bytes(to, word.data(), n);
  }

 private:
  struct Word {
    char text[kRoom];
    unsigned char size;
  };
  const Word& word(std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }
  // Mostly a leaf has one or two results.
  static constexpr std::size_t kInline = 4;
  Word inline_[kInline] = {};
  std::vector<Word> more_;
  std::size_t size_ = 0;
};

// What a walk over the tree meets, in the rule file's order.
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  // A question on factor `factor` (its number); the threshold's text for a
  // numeric test.
  virtual void open_question(int factor, const kbdesc::TreeQuestion& question) = 0;
  // Branch k (from 0) of the open question begins.
  virtual void branch(std::size_t k) = 0;
  // The results of a branch.
  virtual void results(const Results& words) = 0;
  virtual void close_question() = 0;
};

// Walks the rule file's tree with the reader's grammar; faults of the
// reader stop through its error stop; a threshold that the translators
// would read differently, or a question on no factor, throws Inexpressible.
// With `reader_faults_only`, the walk looks for the reader's faults
// alone: it checks nothing more and reports nothing but the reader's
// faults (`kb` may then be empty).
void walk_tree(const KnowledgeBase& kb, const kbread::MasterFile& master, console::Console& console,
               console::TextFileReader& rules, TreeVisitor& visitor,
               bool reader_faults_only = false);

// A visitor that keeps nothing; walk_tree_with() then reads no leaf's words.
class NoVisitor final : public TreeVisitor {
 public:
  static constexpr bool kIgnoresResults = true;
  void open_question(int, const kbdesc::TreeQuestion&) override {}
  void branch(std::size_t) override {}
  void results(const Results&) override {}
  void close_question() override {}
};

}  // namespace kbdump
