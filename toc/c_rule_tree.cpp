#include "toc/c_rule_tree.h"

#include <optional>
#include <string>
#include <string_view>

#include "kbread/limits.h"
#include "kbread/names.h"
#include "kbread/threshold.h"
#include "toc/c_output.h"

namespace toc {
namespace {

// Nesting adds this many blanks; a branch's braces stand halfway.
constexpr int kIndentStep = 4;
constexpr int kBraceIndent = 2;
constexpr int kRootIndent = 1;

// The text writer's write_factor_text for the factor of a question, whose
// lookup the question already holds.
void write_question_text(Translation& t, const kbread::Question& question, int key2, int indent) {
  if (!t.writing || !t.include_text || !question.named) return;
  t.text.write_text_block(question.factor, key2, indent);
}

// result-line = last-word { continuation-line }, at indent I; `key2` is the
// number of the tested factor's value, which a single-branch node has not.
void write_result_branch(Translation& t, int indent, const kbread::Question& question,
                         std::optional<int> key2) {
  if (!t.writing) {
    // The first pass: no result factor yet, so nothing to look up either.
    do {
      t.reader.read_rule_line();
    } while (t.reader.is_continuation_line());
    return;
  }
  const kbread::Blanks margin = blanks(indent);
  // The first result is written again after the lines that follow it.
  const std::string word(t.reader.last_word());
  const bool chained = word.starts_with('#');
  const std::string_view value = kbread::without_hash(word);
  if (key2) write_question_text(t, question, *key2, indent);
  t.text.write_result_texts(word, indent, true);
  write_line(t, {margin, t.result_call, value, ");"});

  t.reader.read_rule_line();
  while (t.reader.is_continuation_line()) {
    const std::string_view further = t.reader.last_word();
    t.text.write_result_texts(further, indent, false);
    write_line(t, {margin, t.result_call, kbread::without_hash(further), ");"});
    t.reader.read_rule_line();
  }
  if (chained) {
    write_line(t, {margin, "return(_", value, "());"});
  } else {
    write_line(t, {margin, "return(", value, ");"});
  }
}

// A branch of a test node on the current rule line: a further question or a
// result, in braces.
void write_test_branch(Translation& t, int indent, const kbread::Question& question, int k,
                       const kbread::AskedSet& asked, int depth) {
  const int inner = indent + kIndentStep;
  const kbread::Blanks braces = blanks(indent + kBraceIndent);
  if (t.reader.is_question_line()) {
    t.reader.parse_question(kbread::kQuestionStart);
    t.reader.open_node();
    write_line(t, {braces, "{"});
    write_question_text(t, question, k, inner);
    write_node(t, inner, asked, depth + 1);
  } else {
    write_line(t, {braces, "{"});
    write_result_branch(t, inner, question, k);
  }
  write_line(t, {braces, "}"});
}

// The tests of the branches of choice node n, from 1.
// (" == X_v)" for the first, "else if (X == X_v)" for the others).
const std::vector<std::string>& choice_conditions(Translation& t, int n) {
  const kbread::NodeRecord& node = t.reader.node(n);
  return t.choice_conditions.of(node.entry_offset, node.branch_count, [&](int v) {
    const std::string x = t.reader.factor_identifier(n);
    const std::string test = x + "_" + t.reader.value_identifier(n, v) + ")";
    return v == 1 ? " == " + test : "else if (" + x + " == " + test;
  });
}

// The test line and the branches of a test node. Each branch's test
// follows the margin (for the first: "if (" and the factor on the test line).
void write_test_node(Translation& t, int indent, const kbread::Question& question, int record,
                     const kbread::AskedSet& asked, int depth) {
  const kbread::Blanks margin = blanks(indent);
  const std::string x = t.reader.factor_identifier(record);
  write_text(t, {margin, "if (", x});
  t.reader.read_threshold(record, kbread::kCThresholdLimits);
  const kbread::NodeRecord& node = t.reader.node(record);
  const int branches = node.branch_count;
  const bool choice = node.is_choice;
  const std::vector<std::string>* conditions =
      choice && t.writing ? &choice_conditions(t, record) : nullptr;
  const std::string threshold =
      choice || !t.writing ? std::string() : kbread::threshold_text(node.threshold);
  for (int k = 1; k <= branches; ++k) {
    const kbread::Blanks k_margin = k == 1 ? kbread::blanks(0) : margin;
    if (t.writing) {  // the first pass builds no code
      if (choice) {
        write_line(t, {k_margin, (*conditions)[static_cast<std::size_t>(k)]});
      } else if (k == 1) {
        write_line(t, {" < ", threshold, ")"});
      } else {
        write_line(t, {margin, "else if (", x, " >= ", threshold, ")"});
      }
    }
    write_test_branch(t, indent, question, k, asked, depth);
  }
}

}  // namespace

kbread::Blanks blanks(int indent) {
  return kbread::blanks(static_cast<std::size_t>(indent));
}

void write_rule_tree(Translation& t) {
  for (int i = 0; i <= kbread::kHeadingLines; ++i) t.reader.read_rule_line();
  t.result_call = "_" + std::string(kbread::without_hash(t.result_factor_name)) + "(";
  const kbread::AskedSet asked;
  t.text.write_factor_text("MEMO", 0, kRootIndent);
  t.reader.parse_question(kbread::kRootQuestionStart);
  t.reader.open_node();
  write_node(t, kRootIndent, asked, 1);
  write_line(t, {"}"});
}

// node = branch-line (single branch: the line has a branch marker)
//      | branch-line { branch-line } (a test, one line per branch)
void write_node(Translation& t, int indent, kbread::AskedSet asked, int depth) {
  t.reader.check_depth(depth);
  const int record = t.reader.node_count();
  const kbread::Question question = t.reader.question();
  const kbread::Blanks margin = blanks(indent);

  if (asked.is_set(question.factor)) {
    write_question_text(t, question, 0, indent);
    if (t.include_calls) {
      const std::string x = t.reader.factor_identifier(record);
      write_line(t, {margin, x, " =  _", x, "();"});
    }
    asked.clear(question.factor);
  }

  t.reader.read_rule_line();
  if (t.reader.is_branch_line()) {
    if (t.reader.is_question_line()) {
      t.reader.parse_question(kbread::kQuestionStart);
      t.reader.open_node();
      write_node(t, indent + kIndentStep, asked, depth + 1);
    } else {
      write_result_branch(t, indent + kIndentStep, question, std::nullopt);
    }
    return;
  }

  write_test_node(t, indent, question, record, asked, depth);
}

}  // namespace toc
