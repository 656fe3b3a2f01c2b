// The walk over a rule file's tree for a visitor whose type is known where
// the walk is made: its calls are then made directly, so that a leaf costs
// little more than what the visitor does with it. (walk_tree() is the same
// walk for any TreeVisitor.)
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/text_file.h"
#include "kbdesc/tree_drawing.h"
#include "kbdump/knowledge_base.h"
#include "kbread/master_file.h"
#include "kbread/rule_file.h"

namespace kbdump {

// What the walk keeps, and its rarer steps.
class WalkBase {
 public:
  WalkBase(const KnowledgeBase& kb, const kbread::MasterFile& master, console::Console& console,
           console::TextFileReader& rules, bool reader_faults_only);
  ~WalkBase();

  // Reads the headings and the root question; its factor.
  int start();
  // Reads the line after a question on `factor` (at depth `depth`): the
  // question as the visitor is shown it, and how many branches it has.
  kbdesc::TreeQuestion question(int factor, std::size_t& branches);
  // The factor of the question just read, checked.
  int question_factor();

  void read_line() {
    reader.read_rule_line();
    ++line_number;
  }

  const KnowledgeBase& kb;
  kbread::RuleReader reader;
  int depth = 0;
  Results words;  // a leaf's results

 private:
  std::string at_line() const;
  std::string threshold();

  console::TextFileReader& rules;
  long line_number = 0;
  bool reader_faults_only;
  // Reads thresholds with the other translators' limits, silently.
  std::unique_ptr<console::TextFileReader> no_file;
  std::unique_ptr<console::Console> silent;
  kbread::RuleReader other;
};

template <typename Visitor>
class Walk : public WalkBase {
 public:
  Walk(const KnowledgeBase& kb, const kbread::MasterFile& master, console::Console& console,
       console::TextFileReader& rules, Visitor& visitor, bool reader_faults_only)
      : WalkBase(kb, master, console, rules, reader_faults_only), visitor_(visitor) {}

  // node = a line with a branch marker | a test line and the other branches
  void node(int factor) {
    ++depth;
    std::size_t branches = 0;
    const kbdesc::TreeQuestion q = question(factor, branches);
    visitor_.open_question(factor, q);
    for (std::size_t k = 0; k < branches; ++k) {
      visitor_.branch(k);
      branch();
    }
    visitor_.close_question();
    --depth;
  }

  // branch = question-line node | result-line { continuation-line }
  void branch() {
    if (reader.is_question_line()) {
      reader.parse_question(kbread::kQuestionStart);
      node(question_factor());
      return;
    }
    if constexpr (kIgnoresResults) {
      // A walk that only checks the tree reads past the leaf's lines.
      read_line();
      while (reader.is_continuation_line()) read_line();
      return;
    }
    // A leaf: the word of its line, then one of each continuation line.
    const auto leaf = [&](auto&& take) {
      take(reader.last_word());
      read_line();
      while (reader.is_continuation_line()) {
        take(reader.last_word());
        read_line();
      }
    };
    if constexpr (kTakesWords) {
      // A visitor that keeps the words itself is given them as they are
      // read, without the copy in `words`.
      visitor_.begin_results();
      leaf([&](std::string_view word) { visitor_.word(word); });
      visitor_.end_results();
    } else {
      words.clear();
      leaf([&](std::string_view word) { words.add(word); });
      visitor_.results(words);
    }
  }

 private:
  // A visitor that declares kIgnoresResults is given no results.
  static constexpr bool kIgnoresResults = requires { requires Visitor::kIgnoresResults; };
  // A visitor that declares kTakesWords is given a leaf's words one by one
  // (begin_results(), word() for each, end_results()) instead of results().
  static constexpr bool kTakesWords = requires { requires Visitor::kTakesWords; };
  Visitor& visitor_;
};

// walk_tree() for a visitor of type Visitor.
template <typename Visitor>
void walk_tree_with(const KnowledgeBase& kb, const kbread::MasterFile& master,
                    console::Console& console, console::TextFileReader& rules, Visitor& visitor,
                    bool reader_faults_only = false) {
  Walk<Visitor> walk(kb, master, console, rules, visitor, reader_faults_only);
  walk.node(walk.start());
}

}  // namespace kbdump
